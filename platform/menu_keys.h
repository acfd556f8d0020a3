#pragma once
// The keys of a window's menu bar. F10 opens the first title that can be chosen on its first entry
// the keys may land on, so that Enter takes it (none in a menu whose entries all end, as 退出's:
// 退出系统 and 注销); F10 again, or Esc with no menu open, leaves the bar, the focus back where it
// was. Left and Right walk the titles that can be chosen round, from the last to the first and
// back, passing the grey ones; each opens its menu as it is reached, and while the bar holds a
// title no key reaches the window under it. Opened by the toolkit's own keys (Alt, then Down) a
// menu is never on an entry that ends or destroys either, and Down or Up never goes round from
// one end of a menu onto such an entry at the other. Esc puts an open menu away, its title kept;
// a second Esc leaves the bar, the focus back where it was as the walk began.
class QMenuBar;

namespace MenuKeys {

// Puts the keys in place for this menu bar (once; it lives as long as the bar).
void install(QMenuBar* bar);

}
