/*
 * Declares every table of the catalogue, with its file, fields, keys and memos, once, and hands
 * the declarations out by TableId. makeDeclarations appends one TableDecl per table, built with
 * small helpers that strip each field name to its bare form and fix its storage type and width.
 * tableDecl keeps the list in a function-local static built on first use and indexes it with the
 * id's numeric value. The order of the appends therefore decides which declaration each id gets.
 * allTables lists the ids from 0 up to kTableCount.
 */
#include "store/tables.h"

#include "store/fieldnames.h"

namespace cx {

namespace {

// Declared under the names of fieldnames.h, without their prefix: the songs
// are declared twice, under two prefixes.
QString bare(FieldName name) { return name.bare().toString(); }
// A fixed-width text field; size is its width as passed, e.g. 40 for a song's artist.
FieldDecl str(FieldName name, int size) { return {bare(name), FieldType::String, size}; }
// Longs are always 4 bytes; kind marks a long holding a date or a time, and is Plain otherwise.
FieldDecl lng(FieldName name, FieldKind kind = FieldKind::Plain) { return {bare(name), FieldType::Long, 4, kind}; }
FieldDecl byte(FieldName name) { return {bare(name), FieldType::Byte, 1}; }
// Decimal fields take their byte count from the caller: 6 for the ids, 2 for the wizard's track.
FieldDecl dec(FieldName name, int bytes) { return {bare(name), FieldType::Decimal, bytes}; }
// A memo is declared by name and maximum size only, in a list apart from the fields.
MemoDecl memo(FieldName name, int size) { return {bare(name), size}; }

// Bit flags for key. Dup is zero, so it means none of the three bits is set, and they combine with
// |; e.g. Unique | Optional | Primary is 7.
enum Flags { Dup = 0, Unique = 1, Optional = 2, Primary = 4 };
// Components are listed in sort order, the first varying slowest: SongsByMedia orders by media,
// then file number, then title, which is the run the media rename in standardmedia.cpp walks.
KeyDecl key(FieldName name, std::initializer_list<FieldName> components, int flags)
{
    KeyDecl k;
    k.name = bare(name);
    for (FieldName c : components)
        k.components << bare(c);
    // Each test masks one bit: flags 2 (Optional) gives optional true and unique and primary
    // false; Dup gives all three false.
    k.unique = flags & Unique;
    k.optional = flags & Optional;
    k.primary = flags & Primary;
    return k;
}

// One shape serves both song tables, and both calls set the same file name, crxdata; only label,
// prefix and registered differ between the two.
TableDecl songs(const char *label, const char *prefix, bool registered)
{
    TableDecl t;
    t.label = QString::fromLatin1(label);
    t.prefix = QString::fromLatin1(prefix);
    t.fileName = QStringLiteral("crxdata");
    t.version = 3; // 3: media names of 24 characters
    t.registered = registered;
    t.fields = {str(mus::Artist, 40),
                str(mus::Title, 40),
                str(mus::Album, 40),
                str(mus::Media, kMediaWidth),
                str(mus::FileNumber, 20),
                lng(mus::ReleaseDate, FieldKind::Date),
                lng(mus::CategoryID),
                byte(mus::ChartNumber),
                byte(mus::TrackNumber),
                str(mus::Side, 1),
                lng(mus::Time, FieldKind::Time),
                str(mus::UserDefinedKeyField, 30),
                str(mus::AdditionalInformation1, 80),
                str(mus::AdditionalInformation2, 80),
                str(mus::AdditionalInformation3, 80),
                lng(mus::BeatsPerMinute),
                str(mus::Style, 30),
                str(mus::Composer, 80),
                lng(mus::LastPlayed, FieldKind::Date),
                lng(mus::ID),
                lng(mus::AlbumID)};
    // KeyID is the only unique and primary key of the songs; every other key allows duplicates,
    // since Dup and Optional alone set no unique bit.
    t.keys = {key(mus::SongsByArtist, {mus::Artist, mus::Title}, Dup),
              key(mus::SongsByTitle, {mus::Title, mus::Artist}, Dup),
              key(mus::SongsByAlbum, {mus::Album, mus::Artist, mus::Side, mus::TrackNumber, mus::Title}, Dup),
              key(mus::SongsByMedia, {mus::Media, mus::FileNumber, mus::Title}, Dup),
              key(mus::SongsByCategory, {mus::CategoryID, mus::Artist, mus::Title, mus::Album}, Optional),
              key(mus::SongsByChartNumber, {mus::ChartNumber, mus::Artist, mus::Title}, Optional),
              key(mus::SongsByUserDefinedKey, {mus::UserDefinedKeyField, mus::Artist, mus::Title}, Optional),
              key(mus::KeyID, {mus::ID}, Unique | Optional | Primary),
              key(mus::KeyAlbumID, {mus::AlbumID, mus::TrackNumber}, Optional),
              key(mus::KeyBeatsPerMinute, {mus::BeatsPerMinute, mus::Title, mus::Artist}, Optional),
              key(mus::KeyFileNumber, {mus::FileNumber}, Optional)};
    t.memos = {memo(mus::Recording, 256), memo(mus::PerformanceNotes, 256), memo(mus::Notes, 2000)};
    return t;
}

// Builds the list once for tableDecl's static; positions 0 and 1 hold the two song declarations,
// so ids 0 and 1 return them.
QList<TableDecl> makeDeclarations()
{
    QList<TableDecl> all;
    // Cantorix is registered and A_Songs is not; both get the same fields, keys and memos.
    all << songs("Cantorix", "MUS", true) << songs("A_Songs", "A_S", false);

    TableDecl cat;
    cat.label = QStringLiteral("Categories");
    cat.prefix = QStringLiteral("CAT");
    cat.fileName = QStringLiteral("CRXCAT");
    // Category ids are 6-byte decimals here, while songs hold a category id as a long.
    cat.fields = {dec(cat::CategoryID, 6), str(cat::Category, 30)};
    cat.keys = {key(cat::KeyCategoryID, {cat::CategoryID}, Unique | Optional | Primary),
                key(cat::KeyCategory, {cat::Category}, Unique | Optional)};
    all << cat;

    TableDecl med;
    med.label = QStringLiteral("Media");
    med.prefix = QStringLiteral("MED");
    med.fileName = QStringLiteral("crxmedia");
    med.version = 2; // 2: media names of 24 characters
    med.fields = {str(med::Media, kMediaWidth)};
    // The media list has one field and one unique key on it, so each name is stored once; the
    // media start-up code probes this key to test whether a name exists.
    med.keys = {key(med::KeyMedia, {med::Media}, Unique | Optional)};
    all << med;

    TableDecl alb;
    alb.label = QStringLiteral("Album");
    alb.prefix = QStringLiteral("ALB");
    alb.fileName = QStringLiteral("crxalbum");
    alb.version = 3; // 3: media names of 24 characters
    alb.fields = {lng(alb::AlbumID),
                  str(alb::Artist, 40),
                  str(alb::Album, 40),
                  str(alb::Media, kMediaWidth),
                  str(alb::FileNumber, 20),
                  lng(alb::ReleaseDate, FieldKind::Date),
                  dec(alb::CategoryID, 6),
                  str(alb::AssociatedWavFile, 128),
                  str(alb::AssociatedImage, 128),
                  str(alb::CDIdentifier, 24),
                  str(alb::XCCD, 32),
                  str(alb::Playlist, 70),
                  lng(alb::TotalTime, FieldKind::Time)};
    // Album plus artist, and artist plus album, are unique, so one pair names at most one album in
    // either key; the file number and category keys allow duplicates.
    alb.keys = {key(alb::KeyAlbumID, {alb::AlbumID}, Unique | Optional | Primary),
                key(alb::KeyAlbum, {alb::Album, alb::Artist}, Unique | Optional),
                key(alb::KeyArtist, {alb::Artist, alb::Album}, Unique | Optional),
                key(alb::KeyCDIdentifier, {alb::CDIdentifier}, Unique | Optional),
                key(alb::KeyFileNumber, {alb::FileNumber}, Optional),
                key(alb::KeyCategory, {alb::CategoryID, alb::Album, alb::Artist}, Optional),
                key(alb::KeyCategoryArtist, {alb::CategoryID, alb::Artist, alb::Album}, Optional)};
    alb.memos = {memo(alb::Recording, 256), memo(alb::Performance, 256), memo(alb::Notes, 2000)};
    all << alb;

    TableDecl lab;
    lab.label = QStringLiteral("Labels");
    lab.prefix = QStringLiteral("LAB");
    lab.fileName = QStringLiteral("crxlabel");
    lab.fields = {dec(lab::LabelID, 6),
                  str(lab::LabelDescription, 30),
                  str(lab::LabelType, 9),
                  lng(lab::AlbumID),
                  str(lab::CDSpine, 100),
                  lng(lab::CDSpineFontID),
                  str(lab::CDTitle, 100),
                  lng(lab::CDTitleFontID),
                  lng(lab::CDCoverTextFontID),
                  lng(lab::CDInsideTextFontID),
                  str(lab::CDSpineJustification, 6),
                  str(lab::CDTextJustification, 6),
                  str(lab::CDBackCoverJustification, 6),
                  lng(lab::CassetteFlapFontID),
                  lng(lab::CassetteTitleFontID),
                  lng(lab::CassetteContentsFontID),
                  str(lab::ImageName, 255),
                  lng(lab::ImagePositionX),
                  lng(lab::ImagePositionY),
                  str(lab::ImageSize, 20),
                  lng(lab::ImageSizeX),
                  str(lab::ImageSizeY, 20)};
    // Label descriptions are unique; KeyLabelType lists the labels of one type by description.
    lab.keys = {key(lab::KeyLabelID, {lab::LabelID}, Unique | Optional | Primary),
                key(lab::KeyLabelDescription, {lab::LabelDescription}, Unique | Optional),
                key(lab::KeyLabelType, {lab::LabelType, lab::LabelDescription}, Optional)};
    lab.memos = {memo(lab::CDCoverText, 2000),      memo(lab::CDInsideText, 2000),
                 memo(lab::CassetteFlap, 512),      memo(lab::CassetteTitle, 512),
                 memo(lab::CassetteContentsA, 1500), memo(lab::CassetteContentsB, 1500)};
    all << lab;

    TableDecl fon;
    fon.label = QStringLiteral("Fonts");
    fon.prefix = QStringLiteral("FON");
    fon.fileName = QStringLiteral("crxfont");
    fon.fields = {dec(fon::FontID, 6), str(fon::TypeFace, 32), str(fon::Size, 32), str(fon::Colour, 32), str(fon::Style, 32)};
    // A font is unique on its id and on the whole combination of typeface, size, colour and style,
    // so two fonts with the same four values cannot both be stored.
    fon.keys = {key(fon::KeyFontID, {fon::FontID}, Unique | Optional | Primary),
                key(fon::KeyTypeFace, {fon::TypeFace, fon::Size, fon::Colour, fon::Style}, Unique | Optional)};
    all << fon;

    TableDecl aw;
    aw.label = QStringLiteral("AddWizard");
    aw.prefix = QStringLiteral("AW");
    aw.fileName = QStringLiteral("CRXAdWiz");
    aw.fields = {dec(aw::Instance, 6), str(aw::Side, 1), dec(aw::Track, 2), str(aw::Artist, 30), str(aw::Title, 30),
                 lng(aw::Time, FieldKind::Time)};
    // The wizard's primary key joins instance, side and track, so a track number appears at most
    // once per side of an instance.
    aw.keys = {key(aw::KeyInstance, {aw::Instance, aw::Side, aw::Track}, Unique | Optional | Primary)};
    all << aw;

    TableDecl pld;
    pld.label = QStringLiteral("PlaylistMaster");
    pld.prefix = QStringLiteral("PLD");
    pld.fileName = QStringLiteral("crxplist");
    pld.fields = {lng(pld::PlaylistID), str(pld::PlaylistDescription, 30), lng(pld::LastEditDate, FieldKind::Date)};
    pld.keys = {key(pld::KeyPlaylistID, {pld::PlaylistID}, Unique | Optional | Primary),
                key(pld::KeyPlaylistDescription, {pld::PlaylistDescription}, Unique | Optional)};
    pld.memos = {memo(pld::Notes, 1000)};
    all << pld;

    TableDecl pla;
    pla.label = QStringLiteral("PlaylistDetails");
    pla.prefix = QStringLiteral("PLA");
    pla.fileName = QStringLiteral("crxpldet");
    pla.fields = {lng(pla::PlaylistID), dec(pla::PlaylistSeq, 6), dec(pla::ID, 6), str(pla::PlaylistNotes, 40)};
    // A play-list entry is unique by play-list and sequence; KeyID allows one song id in many
    // entries.
    pla.keys = {key(pla::KeyPlaylistID, {pla::PlaylistID, pla::PlaylistSeq}, Unique | Optional | Primary),
                key(pla::KeyID, {pla::ID}, Dup)};
    all << pla;

    // The older song layout: narrower text fields, only the four duplicate keys and no memo but
    // notes.
    TableDecl old;
    old.label = QStringLiteral("OldCantorix");
    old.prefix = QStringLiteral("M1");
    old.fileName = QStringLiteral("crxro");
    old.version = 2; // 2: media names of 24 characters
    old.fields = {str(m1::Artist, 30), str(m1::Title, 30), str(m1::Album, 30), str(m1::Media, kMediaWidth), str(m1::FileNumber, 10),
                  lng(m1::ReleaseDate, FieldKind::Date)};
    old.keys = {key(m1::SongsByArtist, {m1::Artist, m1::Title}, Dup), key(m1::SongsByTitle, {m1::Title, m1::Artist}, Dup),
                key(m1::SongsByAlbum, {m1::Album, m1::Artist, m1::Title}, Dup),
                key(m1::SongsByMedia, {m1::Media, m1::FileNumber, m1::Title}, Dup)};
    old.memos = {memo(m1::Notes, 2000)};
    all << old;
    // Eleven declarations in all, at positions 0 to 10.
    return all;
}

} // namespace

// Returns a reference into the static list, valid for the rest of the run.
const TableDecl &tableDecl(TableId id)
{
    // Built on the first call; C++ runs this initialisation once, even when first calls come from
    // several threads at the same time.
    static const QList<TableDecl> declarations = makeDeclarations();
    // at is indexed by the id's numeric value, so each TableId must match its position in
    // makeDeclarations.
    return declarations.at(static_cast<int>(id));
}

// Every id from 0 to kTableCount - 1, in numeric order, for code that walks all tables.
QList<TableId> allTables()
{
    QList<TableId> out;
    for (int i = 0; i < kTableCount; ++i)
        out << static_cast<TableId>(i);
    return out;
}

} // namespace cx
