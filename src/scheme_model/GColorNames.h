#pragma once
// Colours as the property grid shows and reads them: the sixteen basic
// colours by name ("clRed"), any other colour as "$00BBGGRR" (red in the low
// byte, as AColor holds it).

#include "GTypes.h"

#include <QString>

QString ColorToText(AColor color);
// A name (case-insensitive), "$" with hex digits, or a decimal number;
// false for anything else (the colour is left as it was).
bool TextToColor(const QString& text, AColor& color);
