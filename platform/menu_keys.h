#pragma once
// The keys of a window's menu bar. F10 opens the first title that can be chosen with its first
// enabled entry highlighted, so that Enter takes it (F10 again, or Esc with no menu open, leaves
// the bar, the focus back where it was). Left and Right walk the titles round, from the last to
// the first and back, the disabled ones shown and passed like the others: a title that can be
// chosen opens its menu as it is reached, one that cannot is only highlighted, and while the
// bar holds a title no key reaches the window under it.
class QMenuBar;

namespace MenuKeys {

// Puts the keys in place for this menu bar (once; it lives as long as the bar).
void install(QMenuBar* bar);

}
