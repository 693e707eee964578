#pragma once
// A real CD drive through the CD library: the table of contents as the drive
// reads it, the state of its tray, and its own audio playing.
#include "platform/mci/cddrive.h"

#include <QString>

#include <memory>

namespace cx
{

class CdioDrive : public CdDrive
{
public:
    // A device path ("/dev/sr0"); empty for the system's default drive.
    explicit CdioDrive(const QString &device);
    ~CdioDrive() override;

    bool open() override;
    void close() override;
    Media media() override;
    DiscToc toc() const override { return m_toc; }
    bool play(qint32 from, qint32 to) override;
    bool pause() override;
    bool resume() override;
    bool stop() override;
    std::optional<Status> status() override;

private:
    struct Handle;
    bool reopen();

    QString m_device;
    QByteArray m_path; // the device actually opened
    std::unique_ptr<Handle> m_handle;
    DiscToc m_toc;
};

} // namespace cx
