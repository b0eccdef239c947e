// Where tag parsers get their bytes: a buffer in tests and fuzzers, a file otherwise.
// Parsers only ever see bytes copied out of a source, never the file itself.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // The total size in bytes (0 when unknown or unreadable).
    virtual int64_t size() const = 0;
    // Copies up to n bytes at offset into dst and returns how many it copied: fewer at the
    // end, 0 for a negative offset, an offset beyond the end, or an error.
    virtual int64_t readAt(int64_t offset, char *dst, int64_t n) const = 0;

    // Up to n bytes at offset, padded with zero bytes to n.
    QByteArray readPadded(int64_t offset, int64_t n) const;
};

class MemoryByteSource final : public ByteSource
{
public:
    // The bytes must outlive the source.
    explicit MemoryByteSource(QByteArrayView data) : m_data(data) {}
    explicit MemoryByteSource(QByteArray &&) = delete;
    int64_t size() const override { return m_data.size(); }
    int64_t readAt(int64_t offset, char *dst, int64_t n) const override;

private:
    QByteArrayView m_data;
};

// Reads a file through its descriptor with positioned reads.  The head of the file, where
// tags usually live, is read once and served from memory.
class FileByteSource final : public ByteSource
{
public:
    // Opens path read-only; isOpen() tells whether that worked.
    explicit FileByteSource(const QString &path);
    // Uses a descriptor that stays the caller's (it is not closed here).
    explicit FileByteSource(int fd);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource &) = delete;
    FileByteSource &operator=(const FileByteSource &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int64_t size() const override { return m_size; }
    int64_t readAt(int64_t offset, char *dst, int64_t n) const override;

private:
    void init();
    int64_t preadAll(int64_t offset, char *dst, int64_t n) const;

    int m_fd = -1;
    bool m_owned = false;
    int64_t m_size = 0;
    mutable QByteArray m_head;
    mutable bool m_headRead = false;
};
