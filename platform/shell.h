#pragma once
#include <QString>

// Opens a file or address with the desktop's default program; false when none starts.
bool OpenWithDefaultProgram(const QString& pathOrUrl);
// Brings another program's top-level window with this title to the front. Windows of
// other programs cannot be found by title here, so this reports false (nothing happens).
bool ActivateWindowByTitle(const QString& title);
