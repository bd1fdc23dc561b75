// Any bytes as the binary streams of the containers: attribute sets with
// their maps, graphs, string lists and number vectors fail cleanly or read,
// and what is read writes a stream that its reader reads back and that a
// second write gives byte for byte.

#include "AttrSet.h"
#include "FuzzSupport.h"
#include "Graphs.h"
#include "NumberVectors.h"
#include "StrLst.h"
#include "VStream.h"

#include <exception>

namespace {

template <class T, class... Args> void readAs(const uint8_t* data, size_t size, Args... args) {
    TVMemStream s;
    s.Write(data, int32_t(size));
    s.Seek(0);
    TVMemStream once;
    try {
        T v(args...);
        v.ReadFromStream(s);
        v.WriteToStream(once);
    } catch (const std::exception&) {
        return;
    }
    TVMemStream twice;
    try {
        once.Seek(0);
        T again(args...);
        again.ReadFromStream(once);
        vzfuzz::Check(once.Position() == once.Size(), "a written stream is read to its end");
        again.WriteToStream(twice);
    } catch (const std::exception&) {
        vzfuzz::Check(false, "a written stream reads back");
    }
    const auto bytes = [](const TVMemStream& m) {
        return QByteArray(reinterpret_cast<const char*>(m.Memory()), m.Size());
    };
    vzfuzz::CheckSameBytes(bytes(once), bytes(twice), "a second write gives the same bytes");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t kind = data[0] % 5;
    ++data;
    --size;
    switch (kind) {
    case 0:
        readAs<TAutoAttrSet>(data, size);
        break;
    case 1:
        readAs<TGraph>(data, size);
        break;
    case 2:
        readAs<TStrLst>(data, size);
        break;
    case 3:
        readAs<Int32v::TNumberVector>(data, size, 0, 0);
        break;
    default:
        readAs<F64v::TNumberVector>(data, size, 0, 0.0);
        break;
    }
    return 0;
}
