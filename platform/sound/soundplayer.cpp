#include "platform/sound/soundplayer.h"

#include "platform/storage/cataloguefiles.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace cx {

SoundPlayer::SoundPlayer(QObject *parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() = default;

bool looksLikeWav(const QString &path)
{
    // Opening and closing a file of the catalogue would cost the program its
    // locks on it: that is never a sound.
    if (isCatalogueFile(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

bool SoundPlayer::play(const QString &path)
{
    stop();
    // The file is checked first: the sound effect loads in the background and
    // would only report later what can be known now.
    if (!looksLikeWav(path))
        return false;
    // Without a device there is nothing to play on; asking the multimedia
    // back end to play anyway only waits for a device that never comes.
    if (QMediaDevices::audioOutputs().isEmpty())
        return false;
    m_path = path;
    m_effect = std::make_unique<QSoundEffect>();
    connect(m_effect.get(), &QSoundEffect::statusChanged, this, [this] {
        if (m_effect && m_effect->status() == QSoundEffect::Error) {
            const QString failedPath = m_path;
            // Deleted later: this runs inside the effect's own signal.
            m_effect.release()->deleteLater();
            emit failed(failedPath);
        }
    });
    m_effect->setSource(QUrl::fromLocalFile(path));
    m_effect->play();
    return true;
}

void SoundPlayer::stop()
{
    if (m_effect) {
        m_effect->stop();
        m_effect.reset();
    }
}

} // namespace cx
