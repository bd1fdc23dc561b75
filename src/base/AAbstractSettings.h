#pragma once
// The settings abstraction shared by the configuration file and the registry
// stores: sections of named values, typed reads with a default that is
// returned whenever the value is missing or unreadable.

#include <QDateTime>
#include <QString>
#include <QStringList>

class TAbstractSettings {
public:
    TAbstractSettings();
    virtual ~TAbstractSettings();
    TAbstractSettings(const TAbstractSettings&) = delete;
    TAbstractSettings& operator=(const TAbstractSettings&) = delete;

    // Virtual operations in the system's slot order.
    virtual void Close();
    virtual bool DeleteKey(const QString& section, const QString& key);
    virtual bool DeleteSection(const QString& section);
    virtual bool ReadBool(const QString& section, const QString& key, bool def);
    virtual int ReadInteger(const QString& section, const QString& key, int def);
    virtual double ReadFloat(const QString& section, const QString& key, double def);
    virtual bool ReadSection(const QString& section, QStringList& lines);
    // value := the stored text or the default; the result is store-specific
    // (the ini store gives the value's length, the registry store 0).
    virtual int ReadString(const QString& section, const QString& key, QString& value,
                           const QString& def);
    virtual QDateTime ReadDateTime(const QString& section, const QString& key,
                                   const QDateTime& def);
    virtual bool WriteBool(const QString& section, const QString& key, bool value);
    virtual bool WriteInteger(const QString& section, const QString& key, int value);
    virtual bool WriteFloat(const QString& section, const QString& key, double value);
    virtual bool WriteString(const QString& section, const QString& key, const QString& value);
    virtual bool WriteDateTime(const QString& section, const QString& key, const QDateTime& value);

    // Convenience for callers: ReadString returning the text.
    QString readText(const QString& section, const QString& key, const QString& def = {});
};
