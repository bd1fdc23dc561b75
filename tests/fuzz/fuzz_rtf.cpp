// Any bytes as a report file: RTF or plain text is read calmly, and what the
// program writes of it reopens as the same text.

#include "ARtf.h"
#include "FuzzSupport.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = vzfuzz::Bytes(data, size);
    QTextDocument doc;
    if (IsRtfData(bytes)) {
        if (!RtfToDocument(bytes, doc))
            return 0;
    } else {
        doc.setPlainText(DecodePlainText(bytes));
    }
    const QByteArray once = RtfFromDocument(doc);
    QTextDocument back;
    vzfuzz::Check(RtfToDocument(once, back), "own RTF reads");
    vzfuzz::Check(back.toPlainText() == doc.toPlainText(), "own RTF keeps the text");
    const QByteArray twice = RtfFromDocument(back);
    QTextDocument third;
    vzfuzz::Check(RtfToDocument(twice, third), "own RTF reads again");
    vzfuzz::Check(RtfFromDocument(third) == twice, "own RTF is stable after one reopening");
    return 0;
}
