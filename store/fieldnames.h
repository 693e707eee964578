/*
 * Gives each name a typed constant, a FieldName wrapping a UTF-16 literal, grouped in one
 * namespace per table, so code passes names without building strings at run time. A FieldName
 * turns into a QString that points at the literal, into a view of the whole name, or into the bare
 * part after the prefix.
 */
#pragma once
// The names of every field, key and memo of the catalogue's tables, as the
// code uses them ("MUS:Artist"). The declarations in tables.cpp are built from
// these same constants, so a name used in code is a name the table has: a
// misspelt one does not compile, where a misspelt text would read an empty
// value. Records and declarations take them as they are (the part before the
// colon names the table and is not compared).
#include <QString>
#include <QStringView>

namespace cx {

// A name known when the program is built: constant data, usable from any
// static initialiser, handed over as a QString that shares the literal.
class FieldName
{
public:
    // N counts the literal's closing null, hence N - 1. Only char16_t arrays are taken, so names
    // must be written as u"..." literals.
    template <qsizetype N>
    constexpr FieldName(const char16_t (&text)[N]) : m_text(text), m_size(N - 1)
    {
    }
    // fromRawData copies nothing: the QString points into the array, which for the literals here
    // lasts as long as the program. Changing the resulting QString makes Qt copy the text first.
    operator QString() const { return QString::fromRawData(reinterpret_cast<const QChar *>(m_text), m_size); }
    // Bounded by m_size, so the closing null is never part of the view.
    constexpr QStringView view() const { return QStringView(m_text, m_size); }
    // Without the table's prefix, as the declarations name it ("Artist").
    constexpr QStringView bare() const
    {
        // Cuts at the first colon only: "MUS:Artist" gives "Artist". A name without a colon comes
        // back whole.
        for (qsizetype i = 0; i < m_size; ++i)
            if (m_text[i] == u':')
                return QStringView(m_text + i + 1, m_size - i - 1);
        return view();
    }

private:
    // Not owned: the array must outlive every FieldName and every QString made from it.
    const char16_t *m_text;
    qsizetype m_size;
};

// Cantorix (songs)
namespace mus {
// The bare names here and in asongs match one for one and in the same order, since both
// declarations lie over the songs.
inline constexpr FieldName Artist = u"MUS:Artist";
inline constexpr FieldName Title = u"MUS:Title";
inline constexpr FieldName Album = u"MUS:Album";
inline constexpr FieldName Media = u"MUS:Media";
inline constexpr FieldName FileNumber = u"MUS:FileNumber";
inline constexpr FieldName ReleaseDate = u"MUS:ReleaseDate";
inline constexpr FieldName CategoryID = u"MUS:CategoryID";
inline constexpr FieldName ChartNumber = u"MUS:ChartNumber";
inline constexpr FieldName TrackNumber = u"MUS:TrackNumber";
inline constexpr FieldName Side = u"MUS:Side";
inline constexpr FieldName Time = u"MUS:Time";
inline constexpr FieldName UserDefinedKeyField = u"MUS:UserDefinedKeyField";
inline constexpr FieldName AdditionalInformation1 = u"MUS:AdditionalInformation1";
inline constexpr FieldName AdditionalInformation2 = u"MUS:AdditionalInformation2";
inline constexpr FieldName AdditionalInformation3 = u"MUS:AdditionalInformation3";
inline constexpr FieldName BeatsPerMinute = u"MUS:BeatsPerMinute";
inline constexpr FieldName Style = u"MUS:Style";
inline constexpr FieldName Composer = u"MUS:Composer";
inline constexpr FieldName LastPlayed = u"MUS:LastPlayed";
inline constexpr FieldName ID = u"MUS:ID";
inline constexpr FieldName AlbumID = u"MUS:AlbumID";
inline constexpr FieldName SongsByArtist = u"MUS:SongsByArtist";
inline constexpr FieldName SongsByTitle = u"MUS:SongsByTitle";
inline constexpr FieldName SongsByAlbum = u"MUS:SongsByAlbum";
inline constexpr FieldName SongsByMedia = u"MUS:SongsByMedia";
inline constexpr FieldName SongsByCategory = u"MUS:SongsByCategory";
inline constexpr FieldName SongsByChartNumber = u"MUS:SongsByChartNumber";
inline constexpr FieldName SongsByUserDefinedKey = u"MUS:SongsByUserDefinedKey";
inline constexpr FieldName KeyID = u"MUS:KeyID";
inline constexpr FieldName KeyAlbumID = u"MUS:KeyAlbumID";
inline constexpr FieldName KeyBeatsPerMinute = u"MUS:KeyBeatsPerMinute";
inline constexpr FieldName KeyFileNumber = u"MUS:KeyFileNumber";
inline constexpr FieldName Recording = u"MUS:Recording";
inline constexpr FieldName PerformanceNotes = u"MUS:PerformanceNotes";
inline constexpr FieldName Notes = u"MUS:Notes";
} // namespace mus

// A_Songs (the second declaration over the songs)
namespace asongs {
// Only the prefix differs from mus, so the views of matching constants are unequal while their
// bare() parts are equal.
inline constexpr FieldName Artist = u"A_S:Artist";
inline constexpr FieldName Title = u"A_S:Title";
inline constexpr FieldName Album = u"A_S:Album";
inline constexpr FieldName Media = u"A_S:Media";
inline constexpr FieldName FileNumber = u"A_S:FileNumber";
inline constexpr FieldName ReleaseDate = u"A_S:ReleaseDate";
inline constexpr FieldName CategoryID = u"A_S:CategoryID";
inline constexpr FieldName ChartNumber = u"A_S:ChartNumber";
inline constexpr FieldName TrackNumber = u"A_S:TrackNumber";
inline constexpr FieldName Side = u"A_S:Side";
inline constexpr FieldName Time = u"A_S:Time";
inline constexpr FieldName UserDefinedKeyField = u"A_S:UserDefinedKeyField";
inline constexpr FieldName AdditionalInformation1 = u"A_S:AdditionalInformation1";
inline constexpr FieldName AdditionalInformation2 = u"A_S:AdditionalInformation2";
inline constexpr FieldName AdditionalInformation3 = u"A_S:AdditionalInformation3";
inline constexpr FieldName BeatsPerMinute = u"A_S:BeatsPerMinute";
inline constexpr FieldName Style = u"A_S:Style";
inline constexpr FieldName Composer = u"A_S:Composer";
inline constexpr FieldName LastPlayed = u"A_S:LastPlayed";
inline constexpr FieldName ID = u"A_S:ID";
inline constexpr FieldName AlbumID = u"A_S:AlbumID";
inline constexpr FieldName SongsByArtist = u"A_S:SongsByArtist";
inline constexpr FieldName SongsByTitle = u"A_S:SongsByTitle";
inline constexpr FieldName SongsByAlbum = u"A_S:SongsByAlbum";
inline constexpr FieldName SongsByMedia = u"A_S:SongsByMedia";
inline constexpr FieldName SongsByCategory = u"A_S:SongsByCategory";
inline constexpr FieldName SongsByChartNumber = u"A_S:SongsByChartNumber";
inline constexpr FieldName SongsByUserDefinedKey = u"A_S:SongsByUserDefinedKey";
inline constexpr FieldName KeyID = u"A_S:KeyID";
inline constexpr FieldName KeyAlbumID = u"A_S:KeyAlbumID";
inline constexpr FieldName KeyBeatsPerMinute = u"A_S:KeyBeatsPerMinute";
inline constexpr FieldName KeyFileNumber = u"A_S:KeyFileNumber";
inline constexpr FieldName Recording = u"A_S:Recording";
inline constexpr FieldName PerformanceNotes = u"A_S:PerformanceNotes";
inline constexpr FieldName Notes = u"A_S:Notes";
} // namespace asongs

// Categories
namespace cat {
// CategoryList::add sets this field to the highest existing number plus one.
inline constexpr FieldName CategoryID = u"CAT:CategoryID";
inline constexpr FieldName Category = u"CAT:Category";
inline constexpr FieldName KeyCategoryID = u"CAT:KeyCategoryID";
// CategoryList reads categories in name order through this key. A duplicate on this key during an
// add means the name itself is taken, so the retries with new numbers stop.
inline constexpr FieldName KeyCategory = u"CAT:KeyCategory";
} // namespace cat

// Media
namespace med {
// Media records are known by this one name and have no number field, which is why their insert
// forms add the record on OK.
inline constexpr FieldName Media = u"MED:Media";
inline constexpr FieldName KeyMedia = u"MED:KeyMedia";
} // namespace med

// Album
namespace alb {
inline constexpr FieldName AlbumID = u"ALB:AlbumID";
inline constexpr FieldName Artist = u"ALB:Artist";
inline constexpr FieldName Album = u"ALB:Album";
inline constexpr FieldName Media = u"ALB:Media";
inline constexpr FieldName FileNumber = u"ALB:FileNumber";
inline constexpr FieldName ReleaseDate = u"ALB:ReleaseDate";
inline constexpr FieldName CategoryID = u"ALB:CategoryID";
inline constexpr FieldName AssociatedWavFile = u"ALB:AssociatedWavFile";
inline constexpr FieldName AssociatedImage = u"ALB:AssociatedImage";
inline constexpr FieldName CDIdentifier = u"ALB:CDIdentifier";
inline constexpr FieldName XCCD = u"ALB:XCCD";
inline constexpr FieldName Playlist = u"ALB:Playlist";
inline constexpr FieldName TotalTime = u"ALB:TotalTime";
inline constexpr FieldName KeyAlbumID = u"ALB:KeyAlbumID";
inline constexpr FieldName KeyAlbum = u"ALB:KeyAlbum";
inline constexpr FieldName KeyArtist = u"ALB:KeyArtist";
inline constexpr FieldName KeyCDIdentifier = u"ALB:KeyCDIdentifier";
inline constexpr FieldName KeyFileNumber = u"ALB:KeyFileNumber";
inline constexpr FieldName KeyCategory = u"ALB:KeyCategory";
inline constexpr FieldName KeyCategoryArtist = u"ALB:KeyCategoryArtist";
inline constexpr FieldName Recording = u"ALB:Recording";
inline constexpr FieldName Performance = u"ALB:Performance";
inline constexpr FieldName Notes = u"ALB:Notes";
} // namespace alb

// Labels
namespace lab {
inline constexpr FieldName LabelID = u"LAB:LabelID";
inline constexpr FieldName LabelDescription = u"LAB:LabelDescription";
inline constexpr FieldName LabelType = u"LAB:LabelType";
inline constexpr FieldName AlbumID = u"LAB:AlbumID";
inline constexpr FieldName CDSpine = u"LAB:CDSpine";
inline constexpr FieldName CDSpineFontID = u"LAB:CDSpineFontID";
inline constexpr FieldName CDTitle = u"LAB:CDTitle";
inline constexpr FieldName CDTitleFontID = u"LAB:CDTitleFontID";
inline constexpr FieldName CDCoverTextFontID = u"LAB:CDCoverTextFontID";
inline constexpr FieldName CDInsideTextFontID = u"LAB:CDInsideTextFontID";
inline constexpr FieldName CDSpineJustification = u"LAB:CDSpineJustification";
inline constexpr FieldName CDTextJustification = u"LAB:CDTextJustification";
inline constexpr FieldName CDBackCoverJustification = u"LAB:CDBackCoverJustification";
inline constexpr FieldName CassetteFlapFontID = u"LAB:CassetteFlapFontID";
inline constexpr FieldName CassetteTitleFontID = u"LAB:CassetteTitleFontID";
inline constexpr FieldName CassetteContentsFontID = u"LAB:CassetteContentsFontID";
inline constexpr FieldName ImageName = u"LAB:ImageName";
inline constexpr FieldName ImagePositionX = u"LAB:ImagePositionX";
inline constexpr FieldName ImagePositionY = u"LAB:ImagePositionY";
inline constexpr FieldName ImageSize = u"LAB:ImageSize";
inline constexpr FieldName ImageSizeX = u"LAB:ImageSizeX";
inline constexpr FieldName ImageSizeY = u"LAB:ImageSizeY";
inline constexpr FieldName KeyLabelID = u"LAB:KeyLabelID";
inline constexpr FieldName KeyLabelDescription = u"LAB:KeyLabelDescription";
inline constexpr FieldName KeyLabelType = u"LAB:KeyLabelType";
inline constexpr FieldName CDCoverText = u"LAB:CDCoverText";
inline constexpr FieldName CDInsideText = u"LAB:CDInsideText";
inline constexpr FieldName CassetteFlap = u"LAB:CassetteFlap";
inline constexpr FieldName CassetteTitle = u"LAB:CassetteTitle";
inline constexpr FieldName CassetteContentsA = u"LAB:CassetteContentsA";
inline constexpr FieldName CassetteContentsB = u"LAB:CassetteContentsB";
} // namespace lab

// Fonts
namespace fon {
inline constexpr FieldName FontID = u"FON:FontID";
inline constexpr FieldName TypeFace = u"FON:TypeFace";
inline constexpr FieldName Size = u"FON:Size";
inline constexpr FieldName Colour = u"FON:Colour";
inline constexpr FieldName Style = u"FON:Style";
inline constexpr FieldName KeyFontID = u"FON:KeyFontID";
inline constexpr FieldName KeyTypeFace = u"FON:KeyTypeFace";
} // namespace fon

// AddWizard
namespace aw {
inline constexpr FieldName Instance = u"AW:Instance";
inline constexpr FieldName Side = u"AW:Side";
// Numbered within its owner and side when a wizard row is inserted, not across the whole table.
inline constexpr FieldName Track = u"AW:Track";
inline constexpr FieldName Artist = u"AW:Artist";
inline constexpr FieldName Title = u"AW:Title";
inline constexpr FieldName Time = u"AW:Time";
inline constexpr FieldName KeyInstance = u"AW:KeyInstance";
} // namespace aw

// PlaylistMaster
namespace pld {
inline constexpr FieldName PlaylistID = u"PLD:PlaylistID";
inline constexpr FieldName PlaylistDescription = u"PLD:PlaylistDescription";
inline constexpr FieldName LastEditDate = u"PLD:LastEditDate";
inline constexpr FieldName KeyPlaylistID = u"PLD:KeyPlaylistID";
inline constexpr FieldName KeyPlaylistDescription = u"PLD:KeyPlaylistDescription";
inline constexpr FieldName Notes = u"PLD:Notes";
} // namespace pld

// PlaylistDetails
namespace pla {
inline constexpr FieldName PlaylistID = u"PLA:PlaylistID";
// Numbered within its play list, so highestNumber() is not used for this table.
inline constexpr FieldName PlaylistSeq = u"PLA:PlaylistSeq";
inline constexpr FieldName ID = u"PLA:ID";
inline constexpr FieldName PlaylistNotes = u"PLA:PlaylistNotes";
inline constexpr FieldName KeyPlaylistID = u"PLA:KeyPlaylistID";
inline constexpr FieldName KeyID = u"PLA:KeyID";
} // namespace pla

// OldCantorix (the previous version's songs)
namespace m1 {
// Only the old song records' basic fields and their keys are named; they have no ID or category
// field.
inline constexpr FieldName Artist = u"M1:Artist";
inline constexpr FieldName Title = u"M1:Title";
inline constexpr FieldName Album = u"M1:Album";
inline constexpr FieldName Media = u"M1:Media";
inline constexpr FieldName FileNumber = u"M1:FileNumber";
inline constexpr FieldName ReleaseDate = u"M1:ReleaseDate";
inline constexpr FieldName SongsByArtist = u"M1:SongsByArtist";
inline constexpr FieldName SongsByTitle = u"M1:SongsByTitle";
inline constexpr FieldName SongsByAlbum = u"M1:SongsByAlbum";
inline constexpr FieldName SongsByMedia = u"M1:SongsByMedia";
inline constexpr FieldName Notes = u"M1:Notes";
} // namespace m1
} // namespace cx
