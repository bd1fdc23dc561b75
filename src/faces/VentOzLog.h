#pragma once
// The log through which the face calculation reports input errors and
// warnings to the face window. The window implements it; the calculation
// holds it only for the duration of a call and never frees it.

#include <QString>

class IOzLog {
public:
    virtual ~IOzLog() = default;
    // A line of its own in the window's log.
    virtual void AddToLog(const QString& text) = 0;
    // "Error: " + text; the code is ignored. 0.
    virtual int AddError(const QString& text, int code) = 0;
    // "Warning: " + text. 0.
    virtual int AddWarning(const QString& text, int code) = 0;
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }
};
