#pragma once
// The eight song reports, each a Standard member with its Brief twin: by
// artist, title, album, media, category, chart number, beats per minute and
// user-defined key. Each is a ReportDefinition (key, criteria noun,
// selection field, record filter, custom-font support) with its layouts
// declared as data in songreports.cpp.
#include "reports/reportdefinition.h"

#include <QList>

#include <memory>

namespace cx
{

enum class SongReport { ByArtist, ByTitle, ByAlbum, ByMedia, ByCategory, ByChart, ByBpm, ByUdk };

QList<SongReport> songReports();
// The Standard member; its Brief twin is definition->brief.
std::shared_ptr<const ReportDefinition> songReportDefinition(SongReport report);

// The record filter that leaves out songs marked as skipped: an artist
// holding "(*)" or a title holding "(Skips)", as written (case matters).
bool isMarkedSkipped(const Record &song);

} // namespace cx
