#pragma once
// The board's status lamps: a small round lamp on white, one picture per state.
#include <QColor>
#include <QPixmap>

namespace operation {

// 0 未开机 (an unlit outline), 1 正常 green, 2 故障 red, 3 修理中 orange.
QColor lampColor(int state);
// 45 x 14 pixels, the lamp about 11 pixels across in the middle.
QPixmap lampPicture(int state);

}
