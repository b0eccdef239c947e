// The proxy password in the desktop's secret store (QtKeychain).  Where there is no store,
// every call fails and the password lives for the session only.
#pragma once

#include "core/settings.h"

#include <memory>

// The secret store's own operations, apart from what KeychainStore remembers of them, so that
// a test can stand in for the desktop's store.
class KeychainBackend
{
public:
    enum ReadResult { Found, NotFound, Failed };
    virtual ~KeychainBackend() = default;
    virtual ReadResult read(QString &value) = 0;
    virtual bool write(const QString &value) = 0;
    // True also when there was nothing to remove.
    virtual bool remove() = 0;
};

class KeychainStore : public SecretStore
{
public:
    // The desktop's store.
    KeychainStore();
    // Another store (tests); it must outlive this object.
    explicit KeychainStore(KeychainBackend &backend);
    ~KeychainStore() override;

    bool readPassword(QString &value) override;
    bool writePassword(const QString &value) override;

private:
    std::unique_ptr<KeychainBackend> m_own;
    KeychainBackend *m_backend;
    // What the store holds as far as we know, so that an exit without changes asks nothing.
    bool m_known = false;
    QString m_value;
};
