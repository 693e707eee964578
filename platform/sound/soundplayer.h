#pragma once
// Plays a sound file in the background, for the album form's play button.
// Only whether playing could start is reported at once; a player that fails
// later (a file that turns out to be no sound) says so by failed(). A machine
// without a sound device refuses at once and never waits for one.
#include <QObject>
#include <QString>

#include <memory>

class QSoundEffect;

namespace cx {

class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    explicit SoundPlayer(QObject *parent = nullptr);
    ~SoundPlayer() override;

    // Starts playing the file; false when it cannot start: no such file, a
    // file that is not a WAV sound, or no sound device to play it on.
    bool play(const QString &path);
    void stop();

signals:
    // The sound that began to play could not be played after all.
    void failed(const QString &path);

private:
    std::unique_ptr<QSoundEffect> m_effect;
    QString m_path;
};

// Whether the file starts as a WAV sound does (RIFF ... WAVE).
bool looksLikeWav(const QString &path);

} // namespace cx
