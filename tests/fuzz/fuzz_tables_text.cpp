// Any text as the network tables text: the reader takes it calmly, and the
// tables it gives write a text that reads back to the same text.

#include "FuzzSupport.h"
#include "NetworkTables.h"
#include "StampData.h"
#include "TablesText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = vzfuzz::Bytes(data, size);
    const bool lineEnds = size > 0 && (data[0] & 1);
    TNetworkTables tables;
    TTablesTextHeader header;
    TStampDataRec stamp;
    TStampLists lists;
    ReadNetworkTablesText(DataFileText(bytes), 28, lineEnds, tables, header, stamp, lists);
    const QString once = WriteNetworkTablesText(tables, header, stamp, lists);

    TNetworkTables tables2;
    TTablesTextHeader header2;
    TStampDataRec stamp2;
    TStampLists lists2;
    ReadNetworkTablesText(once, 28, false, tables2, header2, stamp2, lists2);
    const QString twice = WriteNetworkTablesText(tables2, header2, stamp2, lists2);
    vzfuzz::Check(once == twice, "tables text read back writes the same text");
    return 0;
}
