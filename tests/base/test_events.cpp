// Named events: handler order by weight, runs that survive throwing handlers
// and handlers that change the event, and the failure values of the table.
#include "AEvents.h"

#include <QList>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Handlers are plain function pointers with two integers and no context pointer, so they log to
// this global. It shows the order of the calls as well as which ones were made.
QList<int> g_ran;
// The event that the self-modifying handlers act on. It only borrows the event, so a test must set
// it before the run.
TAEvent* g_event = nullptr;

// Each N gives a function with its own address, which is what Disconnect searches for, and leaves
// its own number in the log.
template <int N> void handler(int32_t, int32_t) {
    g_ran << N;
}

void throwingHandler(int32_t, int32_t) {
    // Logged before the throw, so a test can tell a handler that ran and failed from one that was
    // never called.
    g_ran << -1;
    throw std::runtime_error("handler failed");
}

void disconnectingHandler(int32_t, int32_t) {
    g_ran << 0;
    Events_Disconnect(g_event, handler<2>);
    Events_Disconnect(g_event, handler<3>);
    // Removes what is left, including the entry of the handler that is running now.
    Events_Clear(g_event);
}

void connectingHandler(int32_t, int32_t) {
    g_ran << 0;
    // Weight 0 puts the new entry ahead of the running handler, which its test connects with
    // weight 1.
    Events_Connect(g_event, handler<9>, 0);
}

void freeingHandler(int32_t, int32_t) {
    g_ran << 0;
    Events_Free(g_event);
    // Tells the test that the event is gone, and keeps a stale pointer from being used afterwards.
    g_event = nullptr;
}

int32_t g_owner = 0;
int32_t g_param = 0;
void recordingHandler(int32_t owner, int32_t param) {
    g_owner = owner;
    g_param = param;
}

struct EventDeleter {
    void operator()(TAEvent* e) const { EventFree(e); }
};
using EventPtr = std::unique_ptr<TAEvent, EventDeleter>;

// The wide text dies when this function returns, so the event has to hold its own copy of the
// name.
EventPtr makeEvent(const QString& name = QStringLiteral("Test"), int32_t owner = 0) {
    AWideHolder wide(name);
    return EventPtr(Events_Create(owner, wide.get()));
}

class EventsTest : public ::testing::Test {
protected:
    void SetUp() override { g_ran.clear(); }
    void TearDown() override {
        // One test empties the table. Refilling it here protects the later tests even if that one
        // stops halfway.
        SetEventsProcs(&EventsProcs);
        g_event = nullptr;
    }
};

TEST_F(EventsTest, HandlersRunInAscendingWeight) {
    const int max = INT_MAX;
    const struct {
        AEventProc proc;
        int32_t weight;
        // The position Connect returns at that moment, not the final one. The second handler of
        // weight 1000 goes behind the first, at 2, after 100 and 1000; handler<2000> then moves
        // from 2 to 3.
        int index;
    } connects[] = {
        {handler<100>, 100, 0}, {handler<2000>, 2000, 1}, {handler<1000>, 1000, 1},
        {handler<999>, max, 3}, {handler<1001>, 1000, 2},
    };
    EventPtr event = makeEvent();
    for (const auto& c : connects)
        EXPECT_EQ(Events_Connect(event.get(), c.proc, c.weight), c.index) << c.weight;
    EXPECT_EQ(Events_Run(event.get(), 0), 5);
    EXPECT_EQ(g_ran, QList<int>({100, 1000, 1001, 2000, 999}));
}

TEST_F(EventsTest, WeightEdgeCases) {
    EventPtr event = makeEvent();
    TAEvent* e = event.get();
    // MaxInt handlers keep their connection order after all others; weights
    // compare signed; the same procedure connected twice runs twice.
    EXPECT_EQ(Events_Connect(e, handler<1>, INT_MAX), 0);
    EXPECT_EQ(Events_Connect(e, handler<2>, INT_MAX), 1);
    EXPECT_EQ(Events_Connect(e, handler<3>, INT_MAX - 1), 0);
    EXPECT_EQ(Events_Connect(e, handler<4>, -5), 0);
    EXPECT_EQ(Events_Connect(e, handler<5>, INT_MIN), 0);
    // The list is 5, 4, 3, 1, 2 at this point. An equal weight goes behind the existing one, so
    // the second handler<4> gets index 2.
    EXPECT_EQ(Events_Connect(e, handler<4>, -5), 2);
    EXPECT_EQ(Events_Count(e), 6);
    EXPECT_EQ(Events_Run(e, 0), 6);
    EXPECT_EQ(g_ran, QList<int>({5, 4, 4, 3, 1, 2}));
}

TEST_F(EventsTest, ConnectingNoProcedureAddsNothing) {
    EventPtr event = makeEvent();
    Events_Connect(event.get(), handler<1>, 10);
    // A null procedure returns 0, which is also a valid index, so only the count shows that
    // nothing was added.
    EXPECT_EQ(Events_Connect(event.get(), nullptr, 5), 0);
    EXPECT_EQ(Events_Count(event.get()), 1);
}

TEST_F(EventsTest, DisconnectRemovesTheFirstEntryOnly) {
    EventPtr event = makeEvent();
    TAEvent* e = event.get();
    Events_Connect(e, handler<1>, 10);
    Events_Connect(e, handler<2>, 20);
    Events_Connect(e, handler<1>, 30);
    EXPECT_EQ(Events_Disconnect(e, handler<3>), -1);
    // Entries are matched by procedure and the first match goes, here the one of weight 10. The
    // result is the index it had, so the second handler<1> is later found at 1, behind handler<2>.
    EXPECT_EQ(Events_Disconnect(e, handler<1>), 0);
    EXPECT_EQ(Events_Count(e), 2);
    Events_Run(e, 0);
    EXPECT_EQ(g_ran, QList<int>({2, 1}));
    EXPECT_EQ(Events_Disconnect(e, handler<1>), 1);
    EXPECT_EQ(Events_Disconnect(e, handler<1>), -1);
}

TEST_F(EventsTest, ThrowingHandlerIsSkippedAndNotCounted) {
    EventPtr event = makeEvent();
    Events_Connect(event.get(), handler<1>, 1);
    Events_Connect(event.get(), throwingHandler, 2);
    Events_Connect(event.get(), handler<3>, 3);
    // All three handlers are called, but the result counts only those that returned normally.
    EXPECT_EQ(Events_Run(event.get(), 0), 2);
    EXPECT_EQ(g_ran, QList<int>({1, -1, 3}));
    EXPECT_EQ(Events_Run(makeEvent().get(), 0), 0) << "no handlers";
}

TEST_F(EventsTest, OwnerIdAndParameterReachTheHandler) {
    EventPtr event = makeEvent(QStringLiteral("E"), 42);
    Events_Connect(event.get(), recordingHandler, 0);
    Events_Run(event.get(), -7);
    EXPECT_EQ(g_owner, 42);
    EXPECT_EQ(g_param, -7);
}

// A run goes over the handlers as they stood when it began.
TEST_F(EventsTest, HandlersMayChangeTheEventWhileItRuns) {
    {
        EventPtr event = makeEvent();
        g_event = event.get();
        Events_Connect(g_event, disconnectingHandler, 1);
        Events_Connect(g_event, handler<2>, 2);
        Events_Connect(g_event, handler<3>, 3);
        // The first handler empties the event, yet the run still calls the other two and counts 3.
        EXPECT_EQ(Events_Run(g_event, 0), 3);
        EXPECT_EQ(Events_Count(g_event), 0);
    }
    g_ran.clear();
    {
        EventPtr event = makeEvent();
        g_event = event.get();
        Events_Connect(g_event, connectingHandler, 1);
        // The handler added during the run is not called in it. It waits in the list for the next
        // run, hence one call but a count of 2.
        EXPECT_EQ(Events_Run(g_event, 0), 1);
        EXPECT_EQ(Events_Count(g_event), 2);
        EXPECT_EQ(g_ran, QList<int>({0}));
    }
    g_ran.clear();
    {
        // The handler frees the event itself, so the smart pointer must give up ownership or the
        // event would be freed twice.
        g_event = makeEvent().release();
        Events_Connect(g_event, freeingHandler, 1);
        Events_Connect(g_event, handler<2>, 2);
        // handler<2> still runs after the event is freed, so the run may not touch the event once
        // it has started calling handlers.
        EXPECT_EQ(Events_Run(g_event, 0), 2);
        EXPECT_EQ(g_event, nullptr);
        EXPECT_EQ(g_ran, QList<int>({0, 2}));
    }
}

TEST_F(EventsTest, NoEventGivesTheFailureValues) {
    // The failure value differs by call: Connect gives -1, while Clear and Free treat a missing
    // event as nothing to do and give 0. Init and Done take no event at all.
    const struct {
        const char* slot;
        int result;
        int expected;
    } cases[] = {
        {"Clear", Events_Clear(nullptr), 0},
        {"Connect", Events_Connect(nullptr, handler<1>, 0), -1},
        {"Disconnect", Events_Disconnect(nullptr, handler<1>), -2},
        {"Free", Events_Free(nullptr), 0},
        {"Count", Events_Count(nullptr), -2},
        {"GetNameAStr", Events_GetNameAStr(nullptr, nullptr), -2},
        {"Run", Events_Run(nullptr, 0), -2},
        {"GetNamePChar", Events_GetNamePChar(nullptr, nullptr, 0), -2},
        {"GetNamePWChar", Events_GetNamePWChar(nullptr, nullptr, 0), -2},
        {"Init", Events_Init(), 0},
        {"Done", Events_Done(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.slot;
    // Old text in the holder shows that a missing event empties the output rather than leaving it
    // as it was.
    AWideHolder name(QStringLiteral("old"));
    Events_GetName(name.out(), nullptr);
    EXPECT_TRUE(name.text().isEmpty());
}

TEST_F(EventsTest, DeleteOutsideTheListIsAnError) {
    EventPtr event = makeEvent();
    // These are methods of the object itself, which throw instead of returning a number. With two
    // handlers the valid indexes are 0 and 1.
    event->Connect(handler<1>, 1);
    event->Connect(handler<2>, 2);
    EXPECT_THROW(event->Delete(2), std::out_of_range);
    EXPECT_THROW(event->Delete(-1), std::out_of_range);
    event->Delete(0);
    ASSERT_EQ(event->Count(), 1);
    EXPECT_EQ(event->Handlers().at(0).Proc, &handler<2>);
}

TEST_F(EventsTest, CreatorsKeepTheName) {
    const QString name = QStringLiteral("Запуск");
    AWideHolder wide(name);
    AString_Type astr{};
    // The record only borrows the holder's text, so it must not be freed here; the output records
    // in the loop own theirs and are.
    astr.Str = wide.get();
    const char ansi[] = "\xC7\xE0\xEF\xF3\xF1\xEA"; // Запуск in Windows-1251
    const char16_t zeroTerminated[] = u"Запуск";
    EventPtr events[] = {
        EventPtr(Events_Create(1, wide.get())),
        EventPtr(Events_Create2(1, wide.get())),
        EventPtr(Events_CreatePWChar(1, reinterpret_cast<const AWideChar*>(zeroTerminated))),
        EventPtr(Events_CreatePChar(1, ansi)),
        EventPtr(Events_CreateAStr(1, &astr)),
    };
    for (const EventPtr& e : events) {
        ASSERT_NE(e, nullptr);
        AWideHolder out;
        Events_GetName(out.out(), e.get());
        EXPECT_EQ(out.text(), name);
        AString_Type outStr{};
        EXPECT_EQ(Events_GetNameAStr(e.get(), &outStr), 0);
        EXPECT_EQ(AWideToQString(outStr.Str), name);
        AWideStr_Free(outStr.Str);
    }
}

TEST_F(EventsTest, NameCopiesStayInsideTheBuffer) {
    EventPtr event = makeEvent(QStringLiteral("BeforeRun"));
    const struct {
        int size;
        const char* text; // what the buffer holds afterwards
    } cases[] = {{0, "########"}, {1, ""}, {3, "Be"}, {9, "BeforeRu"}, {10, "BeforeRun"}};
    for (const auto& c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        // Ends the filler after eight characters, so that the size 0 case, which writes nothing,
        // can still be compared as a string.
        buffer[8] = '\0';
        // The result is the full length of the name, 9, whatever the size, so a caller can detect
        // a cut. The size includes the terminator: 3 leaves room for "Be", and 10 is the first
        // that holds the whole name.
        EXPECT_EQ(Events_GetNamePChar(event.get(), buffer, c.size), 9) << c.size;
        EXPECT_STREQ(buffer, c.text) << c.size;
        // Starts at 9 at the earliest, because index 8 holds the terminator planted above and not
        // the filler.
        for (size_t i = size_t(std::max(c.size, 9)); i < sizeof buffer; ++i)
            EXPECT_EQ(buffer[i], '#') << "written beyond the buffer at " << i;

        AWideChar wide[16];
        std::fill(std::begin(wide), std::end(wide), AWideChar(0xFFFF));
        EXPECT_EQ(Events_GetNamePWChar(event.get(), wide, c.size), 9) << c.size;
        // Size 3 gives 2 characters and size 10 gives all 9. Size 0 gives none, and then not even
        // a terminator may be written.
        const int copied = c.size > 0 ? std::min(c.size - 1, 9) : 0;
        if (c.size > 0) {
            EXPECT_EQ(QString(reinterpret_cast<const QChar*>(wide), copied),
                      QStringLiteral("BeforeRun").left(copied));
            EXPECT_EQ(wide[copied], 0);
        }
        for (int i = c.size; i < 16; ++i)
            EXPECT_EQ(wide[i], 0xFFFF) << "written beyond the buffer at " << i;
    }
}

TEST_F(EventsTest, EmptyHolderSlotsReportAMissingProvider) {
    EventPtr event = makeEvent();
    SetEventsProcs(nullptr);
    // The AEvents0 calls go through the table, so they fail although the event is valid. Failure
    // takes the form of the return type: -2, a null event or an empty name.
    EXPECT_EQ(AEvents0::Connect(event.get(), handler<1>, 0), -2);
    EXPECT_EQ(AEvents0::Run(event.get(), 0), -2);
    EXPECT_EQ(AEvents0::Count(event.get()), -2);
    EXPECT_EQ(AEvents0::Init(), -2);
    EXPECT_EQ(AEvents0::Create(0, QStringLiteral("X")), nullptr);
    EXPECT_TRUE(AEvents0::GetName(event.get()).isEmpty());
    // Asks the object directly, since the table cannot answer, to show that the failed Connect
    // added nothing.
    EXPECT_EQ(event->Count(), 0);
    SetEventsProcs(&EventsProcs);
    EXPECT_EQ(AEvents0::Connect(event.get(), handler<1>, 0), 0);
    EXPECT_EQ(AEvents0::GetName(event.get()), QStringLiteral("Test"));
}

} // namespace
