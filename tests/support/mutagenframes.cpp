/*
 * Drives mutagen through embedded Python scripts run by tagtools::python, either to write
 * reference tags into files or to read frames back as JSON, and then compares or inspects the
 * results in C++. Each read function feeds one script through objectPerPath, which turns the
 * script's JSON list into one object per path, in the order the paths were given. keptFrames and
 * framesThatDiffer work on those objects and report frames lost, changed or added between a before
 * and an after read. strayV23Encodings and audioDigest read raw file bytes instead: the first
 * walks a version-2.3 tag's frames, and the second hashes what follows the leading tag.
 */
#include "mutagenframes.h"

#include "tagtools.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace mutagenframes {

namespace {

// argv[1] is the tag version to save, and every later argument is a file that gets the same
// frames; the artist frame is UTF-8 in version 2.4 and UTF-16 otherwise.
const char kTag[] = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TALB, TPE1, TCON, TRCK, COMM, WXXX
version = int(sys.argv[1])
for path in sys.argv[2:]:
    t = ID3()
    t.add(TIT2(encoding=0, text='Title'))
    t.add(TALB(encoding=0, text='Album'))
    t.add(TPE1(encoding=3 if version == 4 else 1, text=['artist one', 'Artist Two']))
    t.add(TCON(encoding=0, text=['Rock', 'Jazz']))
    t.add(TRCK(encoding=0, text='1/7'))
    t.add(COMM(encoding=1, lang='deu', desc='Notiz', text='Hallo'))
    t.add(WXXX(encoding=0, desc='Home', url='http://x.example/'))
    t.save(path, v2_version=version)
)PY";

// Prints, per file, the tag version and each text frame's values under its ID; COMM, WXXX and TXXX
// become lists of rows, and TCON also adds mutagen's parsed genres under "genres".
const char kRead[] = R"PY(
import sys, json
from mutagen.id3 import ID3
out = []
for path in sys.argv[1:]:
    t = ID3(path)
    r = {'version': t.version[1]}
    for f in t.values():
        if f.FrameID == 'COMM':
            r.setdefault('COMM', []).append([f.lang, f.desc] + [str(x) for x in f.text])
        elif f.FrameID == 'WXXX':
            r.setdefault('WXXX', []).append([f.desc, f.url])
        elif f.FrameID == 'TXXX':
            r.setdefault('TXXX', []).append([f.desc] + [str(x) for x in f.text])
        elif f.FrameID.startswith('T'):
            r[f.FrameID] = [str(x) for x in f.text]
            if f.FrameID == 'TCON':
                r['genres'] = f.genres
    out.append(r)
print(json.dumps(out))
)PY";

// Keys frames by mutagen's HashKey and skips any ID3v1 tag; genres, lyrics, URLs and list texts
// stay readable, and every other frame becomes one MD5 of its repr with the encoding masked, so
// re-encoding alone does not change it.
const char kReadEvery[] = R"PY(
import sys, json, hashlib
from mutagen.id3 import ID3
import re
# A frame as mutagen reads it, its text encoding aside: a version-2.3 tag holds its texts
# in the two encodings it knows, whatever the frame came in.
def shown(f):
    return re.sub(r'encoding=<Encoding\.\w+: \d>', 'encoding=?', repr(f))
out = []
for path in sys.argv[1:]:
    t = ID3(path, load_v1=False)
    frames = {}
    for f in t.values():
        fid = f.FrameID
        if fid == 'TCON':
            v = list(f.genres)
        elif fid == 'USLT':
            v = [f.text]
        elif fid == 'WXXX' or (fid.startswith('W') and hasattr(f, 'url')):
            v = [f.url]
        elif hasattr(f, 'text') and isinstance(f.text, list):
            v = [str(x) for x in f.text]
        else:
            v = [hashlib.md5(shown(f).encode()).hexdigest()]
        frames[f.HashKey] = v
    out.append({'version': t.version[1], 'frames': frames})
print(json.dumps(out))
)PY";

// Digests every frame the way kReadEvery does for its fallback case, with ID3v1 loading left at
// mutagen's default, and adds the title, artist and album texts, [] when the frame is absent.
const char kDigests[] = R"PY(
import sys, json, hashlib
from mutagen.id3 import ID3
import re
# A frame as mutagen reads it, its text encoding aside: a version-2.3 tag holds its texts
# in the two encodings it knows, whatever the frame came in.
def shown(f):
    return re.sub(r'encoding=<Encoding\.\w+: \d>', 'encoding=?', repr(f))
out = []
for path in sys.argv[1:]:
    t = ID3(path)
    out.append({'frames': {f.HashKey: hashlib.md5(shown(f).encode()).hexdigest() for f in t.values()},
                'values': {i: (t[i].text if i in t else []) for i in ('TIT2', 'TPE1', 'TALB')}})
print(json.dumps(out))
)PY";

// argv[1] is the audio copied into each target before saving, and argv[2] is a JSON list of [path,
// encoding] pairs; each path gets the same frames, chapters and table of contents in its encoding,
// saved as version 2.4.
const char kTagEveryEncoded[] = R"PY(
import json, sys
from mutagen.id3 import (ID3, TIT2, TPE1, TPE2, TXXX, WXXX, COMM, USLT, SYLT, APIC, GEOB, USER,
                         OWNE, COMR, TIPL, TMCL, TSOP, CHAP, CTOC, CTOCFlags)
audio = open(sys.argv[1], 'rb').read()
blob = bytes(range(256)) * 8 + b'\xff\xfb\x90\x64' + bytes(100)
for path, e in json.loads(sys.argv[2]):
    t = ID3()
    t.add(TIT2(encoding=e, text=['Old title']))
    t.add(TPE1(encoding=e, text=['Björk']))
    t.add(TPE2(encoding=e, text=['Band Ünï', 'Другой']))
    t.add(TSOP(encoding=e, text=['Bjork']))
    t.add(TXXX(encoding=e, desc='CATALOGNUMBER', text=['MC-1']))
    t.add(TXXX(encoding=e, desc='MusicBrainz Album Id', text=['5f1c2a9e-0000-4a6b-9c1d-3e2f1a0b9c8d']))
    t.add(TXXX(encoding=e, desc='Ünïcødé', text=['東京', 'second']))
    t.add(WXXX(encoding=e, desc='Hömé', url='http://x.example/a'))
    t.add(COMM(encoding=e, lang='deu', desc='Notiz', text=['Grüße']))
    t.add(COMM(encoding=e, lang='eng', desc='', text=['A plain comment']))
    t.add(USLT(encoding=e, lang='eng', desc='', text='Line one\nLine two ☃'))
    t.add(SYLT(encoding=e, lang='eng', format=2, type=1, desc='sync',
               text=[('One', 1000), ('Twö', 2000), ('三', 3000)]))
    t.add(APIC(encoding=e, mime='image/png', type=3, desc='Cövér', data=blob))
    t.add(GEOB(encoding=e, mime='application/octet-stream', filename='dätä.bin', desc='Öbject',
               data=blob[::-1]))
    t.add(USER(encoding=e, lang='eng', text='Terms of üse'))
    t.add(OWNE(encoding=e, price='USD9.99', date='20240101', seller='Shöp'))
    t.add(COMR(encoding=e, price='EUR1.00', valid_until='20301231', contact='http://shop.example/',
               format=1, seller='Sëller', desc='Déscription', mime='image/png', logo=blob[:300]))
    t.add(TIPL(encoding=e, people=[['producer', 'Ünï'], ['mix', 'Bob']]))
    t.add(TMCL(encoding=e, people=[['guitar', 'Ann'], ['bass', 'Ø']]))
    t.add(CHAP(element_id='ch1', start_time=0, end_time=1000, start_offset=0xFFFFFFFF,
               end_offset=0xFFFFFFFF,
               sub_frames=[TIT2(encoding=e, text=['Chäpter one']),
                           TXXX(encoding=e, desc='chäp', text=['ü']),
                           APIC(encoding=e, mime='image/png', type=0, desc='Chäp', data=blob[:500])]))
    t.add(CHAP(element_id='ch2', start_time=1000, end_time=2000, start_offset=0xFFFFFFFF,
               end_offset=0xFFFFFFFF, sub_frames=[TIT2(encoding=e, text=['Chapter ' + 'x' * 200])]))
    t.add(CTOC(element_id='toc', flags=CTOCFlags.TOP_LEVEL | CTOCFlags.ORDERED,
               child_element_ids=['ch1', 'ch2'], sub_frames=[TIT2(encoding=e, text=['Cöntents'])]))
    with open(path, 'wb') as f:
        f.write(audio)
    t.save(path, v2_version=4)
)PY";

// Records every named field except the encoding, with bytes as "md5:" digests and lists of strings
// joined with '/'; values that have getall are read recursively as frame sets.
const char kReadFields[] = R"PY(
import sys, json, hashlib
from mutagen.id3 import ID3
def val(v):
    if isinstance(v, bytes):
        return 'md5:' + hashlib.md5(v).hexdigest()
    if hasattr(v, 'getall'):
        return frames(v)
    if isinstance(v, (list, tuple)):
        items = [val(x) for x in v]
        return '/'.join(items) if items and all(isinstance(x, str) for x in items) else items
    if isinstance(v, (int, float)) or v is None:
        return v
    return str(v)
def fields(f):
    out = {}
    for spec in list(f._framespec) + list(getattr(f, '_optionalspec', [])):
        if spec.name != 'encoding' and hasattr(f, spec.name):
            out[spec.name] = val(getattr(f, spec.name))
    return out
def frames(t):
    # COMR's key holds its raw bytes, its encoding byte among them.
    return {(f.FrameID if f.FrameID == 'COMR' else f.HashKey): fields(f) for f in t.values()}
out = []
for path in sys.argv[1:]:
    t = ID3(path, load_v1=False)
    out.append({'version': t.version[1], 'frames': frames(t)})
print(json.dumps(out))
)PY";

// The script's JSON list of objects, one per path; empty with the reason when it fails.
QList<QJsonObject> objectPerPath(const char *script, const QStringList &paths, QString *error)
{
    const auto r = tagtools::python(QString::fromUtf8(script), paths);
    QList<QJsonObject> out;
    // On failure the list is empty and error, when given, holds the script's stderr.
    if (!r.ok()) {
        if (error)
            *error = QString::fromUtf8(r.err);
        return out;
    }
    // Output that is not a JSON array also gives an empty list, but leaves error untouched.
    for (const QJsonValue &v : QJsonDocument::fromJson(r.out).array())
        out << v.toObject();
    return out;
}

} // namespace

QList<QJsonObject> readEveryFrame(const QStringList &paths, QString *error)
{
    return objectPerPath(kReadEvery, paths, error);
}

QList<QJsonObject> frameDigests(const QStringList &paths, QString *error)
{
    return objectPerPath(kDigests, paths, error);
}

QJsonObject keptFrames(const QJsonObject &digests)
{
    // Frames whose ID is in this list are dropped, so only the frames outside it remain for
    // comparison.
    static const QStringList written = {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TDRC", "TCON",
                                        "COMM", "TCOP", "TCOM", "TOPE", "WXXX", "TENC", "TPOS"};
    QJsonObject frames = digests["frames"].toObject();
    for (const QString &key : frames.keys()) {
        // A HashKey such as "COMM:Notiz:deu" yields "COMM" here, so every comment frame is dropped
        // whatever its description or language.
        if (written.contains(key.section(u':', 0, 0)))
            frames.remove(key);
    }
    return frames;
}

QStringList framesThatDiffer(const QJsonObject &before, const QJsonObject &after,
                             const QStringList &skip, bool joinAlways, const QJsonObject &alsoRight)
{
    // After a version-2.3 read, values compare as one '/'-joined string, so a multi-value frame
    // stored joined still matches.
    const bool joined = joinAlways || after.value("version").toInt() == 3;
    QString key;
    // The lambda reads key by reference, so key must be set to the frame being shown before each
    // call.
    const auto shown = [joined, &key](const QJsonValue &v) {
        QStringList texts;
        for (const QJsonValue &t : v.toArray()) {
            // A genre named twice is one genre (version 2.3 has room for it once).
            if (key != u"TCON" || !texts.contains(t.toString()))
                texts << t.toString();
        }
        // ["a","b"] shows as "a/b" when joined, and otherwise as "a\0b" with a literal
        // backslash-zero.
        return joined ? texts.join(u'/') : texts.join(QStringLiteral("\\0"));
    };
    const QJsonObject old = before.value("frames").toObject();
    const QJsonObject now = after.value("frames").toObject();
    QStringList out;
    for (auto it = old.begin(); it != old.end(); ++it) {
        // Skips match on the four-character ID, so "TXXX" skips every user text frame.
        if (skip.contains(it.key().left(4)))
            continue;
        key = it.key();
        // A changed frame still passes when its new value equals the value alsoRight gives for the
        // same key.
        if (!now.contains(it.key()))
            out << it.key() + QStringLiteral(" lost: ") + shown(it.value());
        else if (shown(now.value(it.key())) != shown(it.value())
                 && !(alsoRight.contains(it.key())
                      && shown(now.value(it.key())) == shown(alsoRight.value(it.key()))))
            out << it.key() + QStringLiteral(": ") + shown(it.value()) + QStringLiteral(" became ")
                       + shown(now.value(it.key()));
    }
    // A frame mutagen could not read before may read now, as it holds.
    for (auto it = now.begin(); it != now.end(); ++it) {
        key = it.key();
        // Frames found only after the change are reported unless alsoRight expects exactly that
        // value.
        if (!skip.contains(it.key().left(4)) && !old.contains(it.key())
            && !(alsoRight.contains(it.key()) && shown(it.value()) == shown(alsoRight.value(it.key()))))
            out << it.key() + QStringLiteral(" new: ") + shown(it.value());
    }
    return out;
}

bool tagFiles(const QStringList &paths, int version, QString *error)
{
    // The version goes first because the script reads it from argv[1].
    const auto r = tagtools::python(QString::fromUtf8(kTag),
                                    QStringList{QString::number(version)} + paths);
    if (!r.ok() && error)
        *error = QString::fromUtf8(r.err);
    return r.ok();
}

QList<QJsonObject> readFrames(const QStringList &paths, QString *error)
{
    return objectPerPath(kRead, paths, error);
}

bool tagEveryEncodedFrame(const QStringList &paths, const QList<int> &encodings,
                          const QString &audio, QString *error)
{
    QJsonArray plans;
    // An encoding missing for a path defaults to 3, UTF-8.
    for (qsizetype i = 0; i < paths.size(); ++i)
        plans << QJsonArray{paths[i], encodings.value(i, 3)};
    const auto r = tagtools::python(
        QString::fromUtf8(kTagEveryEncoded),
        {audio, QString::fromUtf8(QJsonDocument(plans).toJson(QJsonDocument::Compact))});
    if (!r.ok() && error)
        *error = QString::fromUtf8(r.err);
    return r.ok();
}

QList<QJsonObject> readFrameFields(const QStringList &paths, QString *error)
{
    return objectPerPath(kReadFields, paths, error);
}

namespace {

// True for the listed IDs and for any ID starting with 'T'.
bool hasEncodingByte(QByteArrayView id)
{
    static const char *const ids[] = {"TXXX", "WXXX", "COMM", "USLT", "SYLT", "APIC", "GEOB",
                                      "USER", "OWNE", "COMR", "IPLS"};
    for (const char *i : ids) {
        if (id == QByteArrayView(i))
            return true;
    }
    return id.startsWith('T');
}

// The frames from pos to end of a version-2.3 tag's bytes.
void strayIn(const QByteArray &bytes, qsizetype pos, qsizetype end, QStringList &out)
{
    // Stops at padding (a zero byte) or when no room is left for a 10-byte frame header.
    while (pos + 10 <= end && bytes[pos] != 0) {
        const QByteArray id = bytes.mid(pos, 4);
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + pos + 4);
        // Version-2.3 frame sizes are plain big-endian: 00 00 01 00 gives 256.
        const qsizetype size = qsizetype(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        const qsizetype body = pos + 10;
        // A frame that runs past end adds "cut" and ends the walk.
        if (size < 0 || size > end - body) {
            out << QStringLiteral("cut");
            return;
        }
        // An encoding byte of 2 or 3 is reported, for example "TIT2=3".
        if (size > 0 && hasEncodingByte(id) && uchar(bytes[body]) > 1)
            out << QStringLiteral("%1=%2").arg(QString::fromLatin1(id)).arg(uchar(bytes[body]));
        if (id == "CHAP" || id == "CTOC") {
            // indexOf returns -1 when no terminator is found, so at becomes 0, which the check
            // below treats as cut.
            qsizetype at = bytes.indexOf('\0', body) + 1; // the element id
            if (id == "CHAP") {
                // CHAP's element ID is followed by 16 bytes of start and end times and offsets
                // before its sub-frames.
                at += 16;
            } else if (at > 0 && at + 2 <= body + size) {
                // After CTOC's element ID come a flag byte and then the entry count, followed by
                // that many zero-terminated child IDs.
                int children = uchar(bytes[at + 1]);
                at += 2;
                for (; children > 0 && at > 0; --children)
                    at = bytes.indexOf('\0', at) + 1;
            }
            // Sub-frames are walked only inside this frame's body.
            if (at <= 0 || at > body + size)
                out << QStringLiteral("cut");
            else
                strayIn(bytes, at, body + size, out);
        }
        pos = body + size;
    }
}

} // namespace

QStringList strayV23Encodings(const QByteArray &file)
{
    // Byte 3 holds the major version, and only 3 is walked.
    if (!file.startsWith("ID3") || file.size() < 10 || file[3] != 3)
        return {QStringLiteral("not 2.3")};
    const auto b = [&](int i) { return qsizetype(uchar(file[i]) & 0x7F); };
    // The tag size is syncsafe, 7 bits per byte: 00 00 02 01 gives 257, so end is 267, clamped to
    // the file's length.
    const qsizetype end = std::min<qsizetype>(file.size(), 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9)));
    QStringList out;
    strayIn(file, 10, end, out);
    return out;
}

QByteArray audioDigest(const QByteArray &file)
{
    qsizetype start = 0;
    if (file.startsWith("ID3") && file.size() >= 10) {
        const auto b = [&](int i) { return qsizetype(uchar(file[i]) & 0x7F); };
        start = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9));
        // A version-2.4 footer, signalled by bit 0x10 of the flags byte, adds 10 bytes to skip.
        if (uchar(file[3]) == 4 && (file[5] & 0x10))
            start += 10;
    }
    // With no leading tag, start stays 0 and the whole file is hashed.
    return QCryptographicHash::hash(file.mid(start), QCryptographicHash::Md5).toHex();
}

std::string json(const QJsonValue &v)
{
    // Wrapped in a one-element array because QJsonDocument holds only an array or object; "x"
    // gives ["x"].
    return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}

QJsonArray texts(std::initializer_list<const char *> items)
{
    QJsonArray out;
    // Each item is read as UTF-8, so literals with non-ASCII text keep their characters.
    for (const char *s : items)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace mutagenframes
