#include "mutagenframes.h"

#include "tagtools.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace mutagenframes {

namespace {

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

const char kReadEvery[] = R"PY(
import sys, json, hashlib
from mutagen.id3 import ID3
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
            v = [hashlib.md5(repr(f).encode()).hexdigest()]
        frames[f.HashKey] = v
    out.append({'version': t.version[1], 'frames': frames})
print(json.dumps(out))
)PY";

const char kDigests[] = R"PY(
import sys, json, hashlib
from mutagen.id3 import ID3
out = []
for path in sys.argv[1:]:
    t = ID3(path)
    out.append({'frames': {f.HashKey: hashlib.md5(repr(f).encode()).hexdigest() for f in t.values()},
                'values': {i: (t[i].text if i in t else []) for i in ('TIT2', 'TPE1', 'TALB')}})
print(json.dumps(out))
)PY";

// The script's JSON list of objects, one per path; empty with the reason when it fails.
QList<QJsonObject> objectPerPath(const char *script, const QStringList &paths, QString *error)
{
    const auto r = tagtools::python(QString::fromUtf8(script), paths);
    QList<QJsonObject> out;
    if (!r.ok()) {
        if (error)
            *error = QString::fromUtf8(r.err);
        return out;
    }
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
    static const QStringList written = {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TDRC", "TCON",
                                        "COMM", "TCOP", "TCOM", "TOPE", "WXXX", "TENC", "TPOS"};
    QJsonObject frames = digests["frames"].toObject();
    for (const QString &key : frames.keys()) {
        if (written.contains(key.section(u':', 0, 0)))
            frames.remove(key);
    }
    return frames;
}

QStringList framesThatDiffer(const QJsonObject &before, const QJsonObject &after,
                             const QStringList &skip, bool joinAlways, const QJsonObject &alsoRight)
{
    const bool joined = joinAlways || after.value("version").toInt() == 3;
    QString key;
    const auto shown = [joined, &key](const QJsonValue &v) {
        QStringList texts;
        for (const QJsonValue &t : v.toArray()) {
            // A genre named twice is one genre (version 2.3 has room for it once).
            if (key != u"TCON" || !texts.contains(t.toString()))
                texts << t.toString();
        }
        return joined ? texts.join(u'/') : texts.join(QStringLiteral("\\0"));
    };
    const QJsonObject old = before.value("frames").toObject();
    const QJsonObject now = after.value("frames").toObject();
    QStringList out;
    for (auto it = old.begin(); it != old.end(); ++it) {
        if (skip.contains(it.key().left(4)))
            continue;
        key = it.key();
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
        if (!skip.contains(it.key().left(4)) && !old.contains(it.key())
            && !(alsoRight.contains(it.key()) && shown(it.value()) == shown(alsoRight.value(it.key()))))
            out << it.key() + QStringLiteral(" new: ") + shown(it.value());
    }
    return out;
}

bool tagFiles(const QStringList &paths, int version, QString *error)
{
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

QByteArray audioDigest(const QByteArray &file)
{
    qsizetype start = 0;
    if (file.startsWith("ID3") && file.size() >= 10) {
        const auto b = [&](int i) { return qsizetype(uchar(file[i]) & 0x7F); };
        start = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9));
        if (uchar(file[3]) == 4 && (file[5] & 0x10))
            start += 10;
    }
    return QCryptographicHash::hash(file.mid(start), QCryptographicHash::Md5).toHex();
}

std::string json(const QJsonValue &v)
{
    return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}

QJsonArray texts(std::initializer_list<const char *> items)
{
    QJsonArray out;
    for (const char *s : items)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace mutagenframes
