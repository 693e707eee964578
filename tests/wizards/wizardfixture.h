#pragma once
// A catalogue with a CD drive, media formats and categories, and the album
// wizards run headless: the track forms they call run their controller with
// an edit and OK or Cancel from a script, the CD reader reads the drive
// without a window, and the settings file lives in a directory of its own.
#include "wizards/cdfixture.h"

#include "platform/settings/inifile.h"
#include "store/settings.h"
#include "store/settingspaths.h"
#include "wizards/albumwizard.h"
#include "wizards/compactdiscreader.h"
#include "wizards/trackform.h"

#include <deque>

using namespace Qt::StringLiterals;

struct WizardCatalogue : CdCatalogue {
    QTemporaryDir config;
    // One track form each: the edit typed in, then OK (true) or Cancel.
    struct TrackFormScript {
        std::function<void(cx::Record &)> edit;
        bool ok = true;
    };
    std::deque<TrackFormScript> trackForms;
    int trackFormsRun = 0;

    WizardCatalogue()
    {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        for (const char *m : {"CD", "LP"})
            add(cx::TableId::Media, {{u"MED:Media"_s, QString::fromLatin1(m)}});
        add(cx::TableId::Categories, {{u"CAT:CategoryID"_s, 3}, {u"CAT:Category"_s, u"Folk"_s}});
    }

    // The saved AutoAddToAlbums, as the settings file holds it.
    void saveAutoAdd(const QString &value)
    {
        cx::IniFile main(cx::mainSettingsPath());
        QVERIFY(cx::setting::autoAddToAlbums().write(main, value));
        program->settings.autoAddToAlbums = value;
    }

    std::unique_ptr<cx::AlbumWizard> open(cx::AlbumWizard::Kind kind,
                                          cx::AlbumWizard::Start start = {},
                                          int request = cx::Program::NoRequest)
    {
        program->request = request;
        auto wizard = std::make_unique<cx::AlbumWizard>(*program, kind, start);
        if (!wizard->start())
            return {};
        cx::WizardTracks &tracks = wizard->tracks();
        tracks.list().setPageSize(20);
        const auto variant = kind == cx::AlbumWizard::Kind::Compilation
                                 ? cx::TrackForm::Variant::WithArtist
                                 : cx::TrackForm::Variant::NoArtist;
        tracks.setTrackFormRunner([this, &tracks, variant] {
            ++trackFormsRun;
            cx::TrackForm form(*program, tracks.owner(), variant);
            form.setFormResult(tracks.formResult());
            if (!form.start())
                return program->response;
            TrackFormScript script;
            if (!trackForms.empty()) {
                script = trackForms.front();
                trackForms.pop_front();
            } else {
                script.ok = false;
            }
            if (script.edit)
                script.edit(form.row());
            if (!script.ok || form.ok() != cx::TrackForm::OkResult::Close)
                form.cancel();
            return program->response;
        });
        wizard->setCdReader([this](qint64 owner) {
            cx::CompactDiscReader reader(*program);
            reader.setWizardOwner(owner);
            return reader.read(false, true);
        });
        return wizard;
    }

    // Track rows of an owner, added straight into the table: "title|artist|time" each.
    void addRows(qint64 owner, const QStringList &rows)
    {
        qint64 track = 0;
        for (const QString &row : rows) {
            const QStringList p = row.split(u'|');
            add(cx::TableId::AddWizard, {{u"AW:Instance"_s, owner},
                                         {u"AW:Track"_s, ++track},
                                         {u"AW:Title"_s, p.value(0)},
                                         {u"AW:Artist"_s, p.value(1)},
                                         {u"AW:Time"_s, p.value(2).toLongLong()}});
        }
    }

    // One value of SQL over the catalogue, as text.
    QString probe(const QString &sql)
    {
        cx::Statement st = program->database().statement(sql);
        const QString out = st.next() ? st.text(0) : QString();
        st.reset();
        return out;
    }
    // Albums as "id|album|artist|cd|category|media" in number order.
    QString albums()
    {
        return probe(
            u"SELECT group_concat(AlbumID || '|' || Album || '|' || Artist || '|' || CDIdentifier "
            u"|| '|' || "
            u"CategoryID || '|' || Media, ' / ') FROM (SELECT * FROM crxalbum ORDER BY AlbumID)"_s);
    }
    // Songs as "id|album id|track|title|artist|time|text" in number order.
    QString songs()
    {
        return probe(u"SELECT group_concat(ID || '|' || AlbumID || '|' || TrackNumber || '|' || "
                     u"Title || '|' || "
                     u"Artist || '|' || Time || '|' || AdditionalInformation1, ' / ') FROM "
                     u"(SELECT * FROM crxdata ORDER BY ID)"_s);
    }
    int rowsOf(qint64 owner)
    {
        return probe(u"SELECT count(*) FROM CRXAdWiz WHERE Instance = %1"_s.arg(owner)).toInt();
    }
    bool inject(const QString &table, const QString &when = u"INSERT"_s,
                const QString &condition = {})
    {
        return program->database().exec(
                   u"CREATE TRIGGER injected_%1 BEFORE %2 ON %1 %3 BEGIN SELECT "
                   u"RAISE(ABORT, 'injected'); END"_s.arg(
                       table, when, condition.isEmpty() ? QString() : u"WHEN "_s + condition)) ==
               cx::StorageCode::NoError;
    }
};
