#include "ui/first_frame_icon.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QResource>
#include <QtEndian>

namespace kelvora::ui
{

namespace
{

QPixmap pixmapOf(const char* name, int scale)
{
    QPixmap pixmap = QPixmap::fromImage(firstFrameImage(name, scale));
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

} // namespace

QImage firstFrameImage(const char* name, int scale)
{
    const QResource resource(QStringLiteral(":/icons/") + QString::fromLatin1(name) +
                             (scale == 1 ? QStringLiteral(".argb") : QStringLiteral("@2x.argb")));
    // Stored uncompressed, so the bytes are read where the program holds them.
    const QByteArray bytes = resource.uncompressedData();
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < 8)
        return {};
    const auto width = qFromLittleEndian<quint32>(data);
    const auto height = qFromLittleEndian<quint32>(data + 4);
    if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
        qsizetype(width) * height * 4 != bytes.size() - 8)
        return {};
    // A copy: the image outlives this function's view of the resource.
    return QImage(data + 8, int(width), int(height), int(width) * 4, QImage::Format_ARGB32).copy();
}

QIcon firstFrameIcon(const char* name)
{
    QIcon icon;
    icon.addPixmap(pixmapOf(name, 1));
    // As Qt does for a file name: the doubled image only where the screen needs it.
    if (qGuiApp->devicePixelRatio() > 1)
        icon.addPixmap(pixmapOf(name, 2));
    return icon;
}

} // namespace kelvora::ui
