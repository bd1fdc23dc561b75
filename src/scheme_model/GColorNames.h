#pragma once
// Colours as the property grid shows and reads them: the sixteen basic
// colours by their Russian names ("Красный"), any other colour as
// "RGB(r, g, b)". Reading also takes the names of earlier versions
// ("clRed"), "$00BBGGRR" (red in the low byte, as AColor holds it) and a
// decimal number.

#include "GTypes.h"

#include <QString>

QString ColorToText(AColor color);
// A name (case-insensitive), "RGB(r, g, b)", "$" with hex digits, or a
// decimal number; false for anything else (the colour is left as it was).
bool TextToColor(const QString& text, AColor& color);
