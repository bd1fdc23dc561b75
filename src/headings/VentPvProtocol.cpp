/*
 * Keeps the protocol lines, the detail level and the message sink in function-local statics that
 * the whole program shares. The level is applied when a line is added, so changing it later
 * neither drops kept lines nor brings back refused ones. A message collector puts itself in as the
 * sink and restores the previous one, so nested collectors must go in reverse order of their
 * creation.
 */
#include "VentPvProtocol.h"

namespace {
QStringList& lines() {
    static QStringList l;
    return l;
}
int& level() {
    static int v = 0;
    return v;
}
TPvMessageSink& sink() {
    static TPvMessageSink s;
    return s;
}
} // namespace

void AddPvProtocolLine(int lineLevel, const QString& text) {
    // With level 2 in force, lines of level 0, 1 and 2 are kept and those of 3 dropped; a line
    // level outside 0 to 3 is dropped whatever is set.
    if (lineLevel == 0 || (lineLevel >= 1 && lineLevel <= 3 && level() >= lineLevel))
        lines().append(text);
}

void ClearPvProtocol() {
    lines().clear();
}

int GetPvProtocolLevel() {
    return level();
}

void SetPvProtocolLevel(int value) {
    level() = value;
}

QString GetPvProtocolText() {
    QString out;
    for (const QString& l : lines()) {
        out += l;
        out += QStringLiteral("\r\n");
    }
    return out;
}

const QStringList& PvProtocolLines() {
    return lines();
}

TPvMessageSink SetPvMessageSink(TPvMessageSink s) {
    TPvMessageSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void PvShowMessage(const QString& text, TPvMessageKind kind) {
    if (sink())
        sink()(text, kind);
}

TPvMessageCollector::TPvMessageCollector() {
    // The sink holds this, so the collector has to stay at one address while it lives; copying is
    // deleted for that reason.
    m_previous = SetPvMessageSink(
        [this](const QString& text, TPvMessageKind) { m_messages.append(text); });
}

TPvMessageCollector::~TPvMessageCollector() {
    SetPvMessageSink(std::move(m_previous));
}
