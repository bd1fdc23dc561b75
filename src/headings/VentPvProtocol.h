#pragma once
// The heading protocol: lines with a detail level 0 to 3, kept when their
// level is 0 or does not exceed the level in force; and the message sink
// through which the heading calculation shows its messages to the user.

#include <QString>
#include <QStringList>

#include <functional>

void AddPvProtocolLine(int level, const QString& text);
void ClearPvProtocol();
int GetPvProtocolLevel();
void SetPvProtocolLevel(int level);
// Every line followed by CR LF; "" for no lines.
QString GetPvProtocolText();
const QStringList& PvProtocolLines();

// The kind of box a message asks for. The calculation shows plain messages
// with an OK button and the program title as caption. Information tells of
// input the heading cannot be calculated with: the heading keeps no result.
// A note tells how the calculation goes on (a value it assumes and names),
// with figures that stand.
enum class TPvMessageKind { Information, Note };

using TPvMessageSink = std::function<void(const QString& text, TPvMessageKind kind)>;

// Installs the sink (the window connects it to its message box); returns the
// one it replaces. Without a sink messages are dropped.
TPvMessageSink SetPvMessageSink(TPvMessageSink sink);
// Shows a message through the sink.
void PvShowMessage(const QString& text, TPvMessageKind kind = TPvMessageKind::Information);

// Collects the messages shown while it lives (tests, and callers that show
// them later); restores the previous sink when it goes.
class TPvMessageCollector {
public:
    TPvMessageCollector();
    ~TPvMessageCollector();
    TPvMessageCollector(const TPvMessageCollector&) = delete;
    TPvMessageCollector& operator=(const TPvMessageCollector&) = delete;
    const QStringList& Messages() const { return m_messages; }
    void Clear() { m_messages.clear(); }

private:
    QStringList m_messages;
    TPvMessageSink m_previous;
};
