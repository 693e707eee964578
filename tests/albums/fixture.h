#pragma once
// A catalogue with albums, songs and media formats, and the album form run
// headless: the song forms it calls run their controller with an edit and OK
// (or Cancel), and the song pick list answers with a chosen song.
#include "../store/catalogue.h"

#include "albums/albumform.h"
#include "songs/songform.h"
#include "store/fieldnames.h"

#include <functional>
#include <memory>

// A field value in a fixture: a number or a text.
struct V {
    QVariant value;
    V(qint64 number) : value(number) {}
    V(int number) : value(qint64(number)) {}
    V(const char *text) : value(QString::fromUtf8(text)) {}
};

inline QVariantMap rec(std::initializer_list<std::pair<const char *, V>> values)
{
    QVariantMap m;
    for (const auto &[k, v] : values)
        m.insert(QString::fromLatin1(k), v.value);
    return m;
}

inline QString s(const char *text)
{
    return QString::fromUtf8(text);
}

struct AlbumCatalogue : TestCatalogue {
    // What the song form does when the album form calls it: the edit typed in,
    // then OK (or Cancel).
    std::function<void(cx::Record &)> songEdit;
    bool songOk = true;
    int songFormsRun = 0;
    // The song the pick list hands back (its MUS:ID); 0: the list is closed.
    qint64 pickedSong = 0;

    AlbumCatalogue()
    {
        for (const char *m : {"LP", "CD"})
            add(cx::TableId::Media, rec({{"Media", m}}));
        program->settings.autoAddToAlbums.clear();
    }

    qint64 album(qint64 id, const char *name, const char *artist = "Artist", QVariantMap more = {})
    {
        more.insert(s("AlbumID"), id);
        more.insert(s("Album"), s(name));
        more.insert(s("Artist"), s(artist));
        add(cx::TableId::Album, more);
        return id;
    }
    qint64 song(qint64 id, const char *title, QVariantMap more = {})
    {
        more.insert(s("ID"), id);
        more.insert(s("Title"), s(title));
        if (!more.contains(s("Media")))
            more.insert(s("Media"), s("CD"));
        add(cx::TableId::Songs, more);
        return id;
    }
    // The album into the buffer, watched, as the browse hands it to the form.
    bool readAlbum(qint64 id) { return get(cx::TableId::Album, "KeyAlbumID", rec({{"AlbumID", id}}), true); }

    // Starts the album form for a request on whatever the album buffer holds.
    std::unique_ptr<cx::AlbumForm> open(int request)
    {
        program->request = request;
        auto form = std::make_unique<cx::AlbumForm>(*program);
        if (!form->start())
            return {};
        cx::AlbumSongs &songs = form->songs();
        songs.list().setPageSize(10);
        songs.setSongFormRunner([this, &songs] {
            ++songFormsRun;
            cx::SongForm songForm(*program, cx::SongForm::Variant::ForAlbum);
            songForm.setFormResult(songs.formResult());
            if (!songForm.start())
                return program->response;
            if (songEdit)
                songEdit(table(cx::TableId::Songs).buffer());
            if (!songOk || songForm.ok() != cx::SongForm::OkResult::Close)
                songForm.cancel();
            return program->response;
        });
        songs.setSongPicker([this] {
            if (pickedSong == 0)
                return false;
            return get(cx::TableId::Songs, "KeyID", rec({{"ID", pickedSong}}));
        });
        return form;
    }

    // One value of SQL over the catalogue, as text.
    QString probe(const QString &sql)
    {
        cx::Statement st = program->database().statement(sql);
        const QString out = st.next() ? st.text(0) : QString();
        st.reset();
        return out;
    }
    QString probe(const char *sql) { return probe(s(sql)); }
    // Songs as "id:album:fileNumber" in id order.
    QString songs() { return probe("SELECT group_concat(ID || ':' || AlbumID || ':' || FileNumber, ' ') FROM "
                                   "(SELECT * FROM crxdata ORDER BY ID)"); }
    QString albums() { return probe("SELECT group_concat(AlbumID || ':' || Album, ' ') FROM "
                                    "(SELECT * FROM crxalbum ORDER BY AlbumID)"); }
    bool inject(const char *table, const char *when = "UPDATE")
    {
        return program->database().exec(s("CREATE TRIGGER injected BEFORE ") + s(when) + s(" ON ") + s(table)
                                        + s(" BEGIN SELECT RAISE(ABORT, 'injected'); END"))
               == cx::StorageCode::NoError;
    }
    bool removeInjection()
    {
        return program->database().exec(s("DROP TRIGGER IF EXISTS injected")) == cx::StorageCode::NoError;
    }
};
