// Tells the screenshot scripts whether a screenshot shows a window or came out blank: a window
// that painted nothing (or only its background and a frame) leaves one or a few colours,
// while any drawn text, with its smoothed edges, leaves dozens.  Every file named must be
// readable, hold at least kMinColours colours, and have at least kMinDrawnPercent of its
// pixels in a colour other than the most common one (the background).
//   screencheck FILE.png...   (exit 1 and a line per failing file)
#include <QHash>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qsizetype kMinColours = 16;
constexpr double kMinDrawnPercent = 1.0;

// An empty reason when the picture shows something.
QString blankReason(const QImage &picture)
{
    if (picture.isNull())
        return QStringLiteral("not a readable picture");
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x]];
    }
    qint64 background = 0;
    for (qint64 n : counts)
        background = std::max(background, n);
    const qint64 total = qint64(rgb.width()) * rgb.height();
    const double drawn = 100.0 * double(total - background) / double(total);
    if (counts.size() >= kMinColours && drawn >= kMinDrawnPercent)
        return QString();
    return QStringLiteral("blank: %1 colours, %2% of it off the background")
        .arg(counts.size())
        .arg(drawn, 0, 'f', 2);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: screencheck FILE.png...\n");
        return 2;
    }
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const QString file = QString::fromLocal8Bit(argv[i]);
        const QString reason = blankReason(QImage(file));
        if (!reason.isEmpty()) {
            std::printf("FAIL: %s is %s\n", argv[i], qPrintable(reason));
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
