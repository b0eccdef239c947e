// The 128-byte ID3v1 tag at the end of an MP3 file, always written in the ID3v1.1 form
// (28-character comment and a track byte).
#pragma once

#include "core/tags/bytesource.h"
#include "core/tags/tagrecord.h"

#include <QString>

// True when the file ends in an ID3v1 tag, which then fills record; otherwise record is
// left as it was.
bool ReadID3v1(const QString &path, ID3v1Record &record);
// The same from a source already open, so that one open file serves both tags.
bool ReadID3v1(const ByteSource &source, ID3v1Record &record);

// Writes the tag over an existing one or appends it.  updateReadOnly (the setting
// UpdateReadOnly) makes a read-only file writable first; without it a read-only file gives
// False.  A failed write leaves the file as it was.
bool WriteID3v1(const QString &path, const ID3v1Record &record, bool updateReadOnly);

// True when the file could be opened for writing and is at least 128 bytes long, whether or
// not a tag was there to remove.
bool RemoveID3v1(const QString &path, bool updateReadOnly);

// The 128 bytes written for a record (for tests and tools).
QByteArray BuildID3v1Tag(const ID3v1Record &record);
