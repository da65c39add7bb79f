// Whether a screen reader runs, as the AT-SPI bus says: its ScreenReaderEnabled setting, which a
// desktop's screen reader switch sets. The Qt display tells the runtime at the start and whenever
// the setting changes, which puts the forms in keyboard mode while a reader runs.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qx::qt {

class ScreenReaderStatus final : public QObject {
    Q_OBJECT
public:
    // Asks only where the windows can reach the bus: not on Qt's offscreen platform.
    ScreenReaderStatus();

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void ask();
};

}  // namespace qx::qt
