#pragma once
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "shell/CommSettings.h"

// Points the user's profile at a throw-away folder, so that no test reads or
// writes the real one. Create it before the first QSettings is used.
class PrivateProfile {
public:
    PrivateProfile()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    }

    static void Clear() { QSettings(kProfileOrganisation, kProfileApplication).clear(); }

    static void Write(const QString& key, const QVariant& value)
    {
        QSettings(kProfileOrganisation, kProfileApplication).setValue(key, value);
    }

    static QVariant Read(const QString& key) { return QSettings(kProfileOrganisation, kProfileApplication).value(key); }

private:
    QTemporaryDir m_folder;
};
