#pragma once
// The round trip every binary stream of the containers must make: what an
// object writes, a new object of its class reads to the stream's end, and
// writes again to the same bytes.

#include "VStream.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace vztest {

inline QByteArray StreamBytes(const TVMemStream& s) {
    return QByteArray(reinterpret_cast<const char*>(s.Memory()), s.Size());
}

template <class T> void ExpectWrittenStreamReadsBackAlike(const T& object) {
    TVMemStream once;
    object.WriteToStream(once);
    once.Seek(0);
    T again;
    ASSERT_NO_THROW(again.ReadFromStream(once));
    EXPECT_EQ(once.Position(), once.Size());
    TVMemStream twice;
    again.WriteToStream(twice);
    EXPECT_EQ(StreamBytes(twice), StreamBytes(once));
}

} // namespace vztest
