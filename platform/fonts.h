#pragma once
#include <QFont>
#include <QString>

// The windows name the fonts of their home platform; these map them to installed ones
// (宋体 → Noto Serif CJK SC, 微软雅黑/黑体 → Noto Sans CJK SC, Arial → Liberation Sans).
QString mapFontFamily(const QString& name);
QFont makeFont(const QString& name, double pointSize, bool bold = false, bool italic = false,
               bool underline = false, bool strikeOut = false);
