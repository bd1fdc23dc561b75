#pragma once
// Clipboard text through which the Word and Excel reports pass their tables.

#include <QString>

// Replaces the clipboard's content by the text as Unicode text; an empty text
// leaves the clipboard as it was.
void CopyTextToClipboard(const QString& text);
// Empties the clipboard; 0.
int ClearClipboard();
