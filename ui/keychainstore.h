// The proxy password in the desktop's secret store (QtKeychain).  Where there is no store,
// every call fails and the password lives for the session only.
#pragma once

#include "core/settings.h"

class KeychainStore : public SecretStore
{
public:
    bool readPassword(QString &value) override;
    bool writePassword(const QString &value) override;

private:
    // What the store holds as far as we know, so that an exit without changes asks nothing.
    bool m_known = false;
    QString m_value;
};
