/*
 * Turns a scheme document into the bytes of a scheme file and back. A file is a fixed header
 * followed by blocks of id, length and payload; reading passes each payload to one dispatcher,
 * which fills document settings, node list, libraries and figures. Work that needs the whole file,
 * such as settling node numbers, rebinding branch ends and laying out signs, waits until the last
 * block is read. Loading goes into a fresh document, so a failed read leaves the current one
 * alone. Saving builds the complete byte array in memory first and gives up, naming the object,
 * when a coordinate lies beyond what the reader accepts.
 */
#include "GSchemeFile.h"

#include "AAtomicFile.h"
#include "ACodePage.h"
#include "GBranch.h"
#include "GShapes.h"
#include "GSign.h"
#include "GTextPicture.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <numbers>

// Four characters without a closing zero, so it has to be compared and copied with an explicit
// length of 4 and cannot serve as a C string.
const char kSchemeMagic[4] = {'W', '4', '1', '5'};

namespace {

// Shared by a file that cannot be opened and a file that cannot be parsed; the exact cause goes
// into Detail beside it.
const QString kLoadError = QStringLiteral("Ошибка загрузки документа");

// Makes an empty figure for a block id, or null for an unknown one. FigureBlock uses the result
// without a null test, so an id added to the figure cases in Block needs a case here too.
std::unique_ptr<TGCustomFigure> CreateFigure(TGCollFigure& doc, int32_t id, int layer) {
    switch (id) {
    case idBranchLine:
        return std::make_unique<TGBranchLine>(&doc, layer);
    case idBranchPolyline:
        return std::make_unique<TGBranchPolyline>(&doc, layer);
    case idArc:
        return std::make_unique<TGArc>(&doc, layer);
    case idText:
        return std::make_unique<TGText>(&doc, layer);
    case idPicture:
        return std::make_unique<TGPicture>(&doc, layer);
    case idSign:
        return std::make_unique<TGUO>(&doc, layer);
    case idRectangle:
        return std::make_unique<TGRectangle>(&doc, layer);
    case idElipse:
        return std::make_unique<TGElipse>(&doc, layer);
    case idPolygon:
        return std::make_unique<TGPolygon>(&doc, layer);
    case idLine:
        return std::make_unique<TGLine>(&doc, layer);
    case idVStolb:
        // The free panel number is taken from the document at construction, before the figure's
        // own record has been read.
        return std::make_unique<TGVStolb>(&doc, doc.NextFreePanelNumber(), layer);
    default:
        return nullptr;
    }
}

// Takes the rest of a payload as raw bytes, for texts whose only length is that of their block.
// The array can start uninitialised because the read covers its full size.
QByteArray RestOf(TGStreamReader& s) {
    QByteArray b(s.Remaining(), Qt::Uninitialized);
    s.ReadBytes(b.data(), b.size());
    return b;
}

// State of a single read: counters, flags and index lists build up while blocks arrive, so a
// second file needs a new reader. The document, log callback and result are held by reference and
// must outlive it.
class TSchemeReader {
public:
    TSchemeReader(TGCollFigure& doc, int layer, const TLogProc& log, TSchemeReadResult& r)
        : d(doc), m_layer(layer), m_log(log), r(r) {}

    void Run(const QByteArray& bytes);

private:
    // Warnings go to the log callback, which may be empty, and do not stop the read. Notices meant
    // for the result are added to Messages instead.
    void Warn(const QString& text) {
        if (m_log)
            m_log(text, kLogWarning, 0);
    }
    // A line width (the default or a view's) within the bounds of a
    // coordinate, as every width that a save writes: one beyond them is
    // taken at the nearest bound with a warning line, so the scheme opens and
    // its next save opens again.
    int32_t BoundedWidth(int32_t width, const QString& what) {
        const int32_t bound = TGStreamReader::kMaxCoordinate;
        const int32_t taken = std::clamp(width, -bound, bound);
        if (taken != width)
            Warn(QStringLiteral("%1 %2 вне допустимых пределов: взято %3")
                     .arg(what)
                     .arg(width)
                     .arg(taken));
        return taken;
    }
    void Block(int32_t id, TGStreamReader& s);
    void FigureBlock(int32_t id, TGStreamReader& s);
    bool BindSign(TGUO& u);
    void SettleNodes();

    TGCollFigure& d;
    int m_layer;
    const TLogProc& m_log;
    TSchemeReadResult& r;
    // File format version from the header. It is handed to the node and figure readers, so it has
    // to be set before the first block is read.
    int32_t v = 0;
    bool m_missingSign = false;
    int m_missingPictures = 0;
    // Counts the untagged node block of a version 1 file as well, so a tagged one after it is the
    // second and makes SettleNodes rebind the branch ends.
    int m_nodeBlocks = 0;
    int m_legendBlocks = 0;
    bool m_branchRead = false;
    // Set when a node block follows a branch: that branch was tied to nodes before this block was
    // known, so its ends must be looked up again.
    bool m_nodesAfterBranch = false;
    // List indexes of the placed signs, laid out once every legend block is
    // read.
    QVector<int> m_signs;
    // List index of each figure block in file order (-1: not in the list).
    QVector<int> m_ordinals;
};

// Reads header, blocks and then the work that needs all blocks. Throws TGStreamError on a wrong
// signature, version or block length; ReadSchemeBytes turns this into a failed result.
void TSchemeReader::Run(const QByteArray& bytes) {
    TGStreamReader s(bytes);
    if (s.Remaining() < kFileHeaderSize)
        throw TGStreamError("файл короче своего заголовка");
    s.ReadBytes(d.FileHeader, kFileHeaderSize);
    std::memcpy(&v, d.FileHeader + 4, 4);
    // Stored before the signature and version checks, so a refused file still reports the number
    // found in it.
    r.Version = v;
    if (std::memcmp(d.FileHeader, kSchemeMagic, 4) != 0)
        throw TGStreamError("файл не является схемой вентиляции");
    if (v < 0 || v > kSchemeFileVersion)
        throw TGStreamError("неизвестная версия формата " + std::to_string(v));
    // In version 1 the nodes follow the header directly, without id and length, so they must be
    // consumed before the block loop starts.
    if (v == 1) {
        d.Nodes.ReadNodeBlock(v, s);
        ++m_nodeBlocks;
    }
    // An old version is no error: the notice is added and reading goes on.
    if (v < 22)
        r.Messages << QStringLiteral("Данные подготовлены в устаревшей версии программы. "
                                     "Обратитесь к разработчикам программы.");
    d.Nodes.BeginBulk();
    // A file may also end without blkEnd; the loop then stops once no more than one byte is left.
    while (s.Remaining() > 1) {
        const int32_t id = s.ReadInt32();
        if (id == blkEnd)
            break;
        const int32_t length = s.ReadInt32();
        // Checked before the payload is cut out: with 10 bytes left, a length of 12 or of -1 ends
        // the read instead of reaching past the data.
        if (length < 0 || length > s.Remaining())
            throw TGStreamError("блок " + std::to_string(id) + " выходит за конец файла");
        // The handler gets a reader limited to its own block, so one that reads too little cannot
        // shift the start of the next block; the difference is only logged.
        TGStreamReader payload = s.Sub(length);
        Block(id, payload);
        if (!payload.AtEnd())
            Warn(QStringLiteral("Блок данных Id=%1: прочитано %2 байт из %3")
                     .arg(id)
                     .arg(payload.Position())
                     .arg(length));
    }
    // Runs after the last block, since nodes and branches may come in any order, and before
    // EndBulk, because it can still renumber and add nodes.
    SettleNodes();
    d.Nodes.EndBulk();

    // A save writes the one legend text before the figures, so the next read
    // lays every placed sign out from all the legend text, a later block's
    // included: so does this one.
    for (int index : std::as_const(m_signs)) {
        // An index of -1, for a sign that did not enter the list, yields no figure here and is
        // passed over.
        auto* u = dynamic_cast<TGUO*>(d.GetFigure(index));
        if (!u || BindSign(*u))
            continue;
        Warn(QStringLiteral("Нет ") + u->Sign.Name);
        m_missingSign = true;
    }

    d.Junctions = v >= 21 ? 1 : 0;
    // Files before version 21 get fixed settings in view slot 2, with layer 0 switched on, and
    // that view becomes the current one. This happens after the loop, so it prevails over anything
    // a views block put there.
    if (v < 21) {
        r.SchemeKind = 2;
        TGViewRec vr;
        vr.LineType = 3;
        vr.Color = 0;
        vr.Width = 20;
        vr.PenWidth = 1;
        vr.ShowNames = 1;
        vr.ShowAirDirections = 1;
        vr.ShowPlaPositions = 1;
        vr.Layers[0] = 1;
        d.SchemeViews[2] = vr;
        d.SchemeKind = 2;
    }
    if (m_missingSign)
        r.Messages << QStringLiteral("Не найдены условные обозначения");
    if (m_missingPictures > 0)
        r.Messages << QStringLiteral("Не найдены картинки");
    // Repeated here for files that lack these blocks: WriteSchemeBytes saves the Px fields, so
    // they must match the plain ones after any successful read.
    d.DataOffsetPx = d.DataOffset;
    d.ArrowShiftPx = d.ArrowShift;
    d.ShowBranchDirections = 0;
    d.Selected = -1;
    r.SchemeKind = d.SchemeKind;
}

// Handles one block whose payload is already cut out. Most settings may come in any order, but a
// comment has to follow its figure, and a repeated setting simply replaces the earlier value.
void TSchemeReader::Block(int32_t id, TGStreamReader& s) {
    switch (id) {
    case blkDrawPictures:
        d.DrawPictures = s.ReadByte();
        return;
    case blkNegativeNodeNumbers:
        d.NegativeNodeNumbers = s.ReadByte();
        return;
    case idNodes:
        d.Nodes.ReadNodeBlock(v, s);
        if (++m_nodeBlocks == 2)
            Warn(QStringLiteral("В файле второй блок узлов: узлы взяты из последнего"));
        if (m_branchRead)
            m_nodesAfterBranch = true;
        return;
    case blkNamesFont:
        return ReadFontRecord(s, d.NamesFont);
    case blkNodeNumberFont:
        return ReadFontRecord(s, d.NodeNumberFont);
    case blkBranchNumberFont:
        return ReadFontRecord(s, d.BranchNumberFont);
    case blkDataFont:
        return ReadFontRecord(s, d.DataFont);
    case blkTextFont:
        return ReadFontRecord(s, d.TextFont);
    case blkSignSize:
        d.SignSize = s.ReadCoord();
        return;
    case blkDefaultLineType: {
        // Only the low byte counts, and 0 becomes type 1: a stored 259 gives 3, while 256 gives 0
        // and therefore 1.
        const uint8_t t = uint8_t(s.ReadInt32() & 0xFF);
        d.DefaultLineType = t == 0 ? 1 : t;
        return;
    }
    case blkArrowSize:
        d.ArrowSize = s.ReadCoord();
        return;
    case blkNodeSize:
        d.NodeSize = s.ReadCoord();
        return;
    case blkDefaultWidth:
        d.DefaultWidth = BoundedWidth(s.ReadInt32(), QStringLiteral("Ширина линий по умолчанию"));
        return;
    case blkDataOffset:
        d.DataOffset = s.ReadCoord();
        d.DataOffsetPx = d.DataOffset;
        return;
    case blkArrowScale:
        d.ArrowScale = s.ReadCoord();
        return;
    case blkArrowInside:
        d.ArrowInside = s.ReadByte();
        return;
    case blkLabelFlow:
        d.LabelFlow = s.ReadByte();
        return;
    case blkLabelSection:
        d.LabelSection = s.ReadByte();
        return;
    case blkLabelLength:
        d.LabelLength = s.ReadByte();
        return;
    case blkLabelVelocity:
        d.LabelVelocity = s.ReadByte();
        return;
    case blkFrame:
        d.Frame = s.ReadByte();
        return;
    case blkLeaderLength:
        d.LeaderLength = s.ReadCoord();
        return;
    case blkFrameColor:
        d.FrameColor = s.ReadInt32();
        return;
    case blkShowCalcData:
        d.ShowCalcData = s.ReadByte();
        return;
    case blkArrowShift:
        d.ArrowShift = s.ReadCoord();
        d.ArrowShiftPx = d.ArrowShift;
        return;
    case blkPlaFolder:
        d.PlaFolder = s.ReadText();
        return;
    case blkPhotoFolder:
        d.PhotoFolder = s.ReadText();
        return;
    case blkViews:
        d.SchemeKind = s.ReadInt32();
        // This integer is read only to step over it; the writer puts the block id there a second
        // time.
        s.ReadInt32();
        // The view records are copied as raw memory, here and in the writer, so the layout of
        // TGViewRec is part of the file format. Changing its fields or their order would make
        // existing files read wrongly.
        s.ReadBytes(d.SchemeViews, sizeof d.SchemeViews);
        // Showing a view makes its width the document's default width.
        for (int k = 0; k < kSchemeViewCount; ++k)
            d.SchemeViews[k].Width = BoundedWidth(
                d.SchemeViews[k].Width,
                QStringLiteral("Вид \"%1\": ширина линий").arg(SchemeKindName(k).trimmed()));
        return;
    case blkLayers:
        return d.Layers.ReadFromStream(s);
    case blkWorkingTypes:
        return d.TipV.ReadFromStream(s);
    case blkSeams:
        return d.Plast.ReadFromStream(s);
    case blkTablesText:
        r.TablesText = CodePage1251::decode(RestOf(s));
        return;
    case blkLegendText: {
        QString text = CodePage1251::decode(RestOf(s));
        // A save closes the text with a carriage return, which completes its
        // last line: this read takes that line as the next one will.
        if (!text.isEmpty() && !text.endsWith(u'\r'))
            text.append(u'\r');
        if (++m_legendBlocks == 1) {
            r.LegendText = text;
            d.Signs.LoadFromText(text);
            return;
        }
        // A save writes one legend block: it carries the texts of all, in
        // order, so that the next read finds every sign this one found.
        Warn(QStringLiteral("В файле ещё один блок условных обозначений: его текст добавлен к "
                            "предыдущему"));
        // The carriage return added above keeps the texts apart: "A" and "B" join as "A\rB\r", not
        // as one line "AB". The library is then loaded from the joined text, not from the new part
        // alone.
        r.LegendText += text;
        d.Signs.LoadFromText(r.LegendText);
        return;
    }
    case blkComment: {
        const int32_t ordinal = s.ReadInt32();
        const QString text = s.ReadText();
        // The number counts figure blocks in file order, not list positions. With m_ordinals
        // holding 0, -1, 1, a comment for 2 goes to list figure 1. A number out of range, or of a
        // figure not read yet, becomes -1 and the comment is dropped.
        const int index = ordinal >= 0 && ordinal < m_ordinals.size() ? m_ordinals[ordinal] : -1;
        if (TGCustomFigure* f = d.GetFigure(index))
            f->Comment = text;
        return;
    }
    case blkLabelConcentration:
        d.LabelConcentration = s.ReadByte();
        return;
    case idBranchLine:
    case idBranchPolyline:
    case idArc:
    case idText:
    case idPicture:
    case idSign:
    case idRectangle:
    case idElipse:
    case idPolygon:
    case idLine:
    case idVStolb:
        return FigureBlock(id, s);
    default:
        Warn(QStringLiteral("Не распознан блок данных Id=") + QString::number(id));
        // The unknown payload is consumed so that Run does not add a second warning about unread
        // bytes.
        s.Skip(s.Remaining());
        return;
    }
}

// Lays a placed sign out from the library sign of its name, at the width of
// its stored bounds; false (and unbound) when no legend text defines it.
bool TSchemeReader::BindSign(TGUO& u) {
    const int at = d.Signs.IndexOfName(u.Sign.Name);
    if (at < 0) {
        u.LibraryIndex = -1;
        return false;
    }
    // Kept aside because SetSign is given a newly laid sign and the stored bounds have to be put
    // back afterwards. The cast makes the subtraction run in double, so a wide span cannot
    // overflow an integer.
    const TGRect keep = u.Bounds;
    const double size = double(keep.Right) - keep.Left;
    TGCustomUO laid;
    // The stored angle is in degrees and the layout wants radians: 90 becomes about 1.571.
    d.Signs.LayoutSign(at, size, u.Angle * std::numbers::pi / 180.0, d.LabelScale, laid);
    u.SetSign(laid, u.FirstPoint, size);
    u.Bounds = keep; // the stored bounds stay as written
    u.LibraryIndex = at;
    return true;
}

// Creates a figure, loads its record, binds a picture to its library entry and hands the figure to
// the document. A picture is looked up at once, whereas a sign is only noted for Run, because
// legend text may still follow.
void TSchemeReader::FigureBlock(int32_t id, TGStreamReader& s) {
    std::unique_ptr<TGCustomFigure> f = CreateFigure(d, id, m_layer);
    f->LoadFromStream(s, v);
    if (id == idPicture) {
        auto* p = static_cast<TGPicture*>(f.get());
        const int at = d.Pictures.IndexOfName(p->PictureName);
        if (at >= 0) {
            const TGRect b = p->Bounds;
            // The first size is Top minus Bottom, so Top is expected to hold the larger Y. Bounds
            // with Left 10, Top 80, Right 60 and Bottom 50 give sizes 30 and 50.
            p->SetPicture(p->PictureName, at, b.Top - b.Bottom, b.Right - b.Left, b);
        } else {
            // Kept unbound so that a save writes it back.
            p->LibraryIndex = -1;
            Warn(QStringLiteral("Нет ") + p->PictureName);
            ++m_missingPictures;
        }
    }
    if (auto* b = dynamic_cast<TGBranch*>(f.get())) {
        m_branchRead = true;
        // A branch record that stops early does not fail the file; the branch is kept with
        // defaults for the rest.
        if (b->RecordStopped())
            Warn(QStringLiteral("Запись ветви %1 прервана: число меток %2, остальное взято по "
                                "умолчанию")
                     .arg(b->Number)
                     .arg(b->MarkCount));
    }
    // Copied now because the move into Add leaves f empty.
    const int32_t number = id == idBranchPolyline ? static_cast<TGBranch*>(f.get())->Number : 0;
    // Appended for each figure block, even when Add gives -1, so that the numbers in later comment
    // blocks stay in step with the file.
    m_ordinals.append(d.Add(std::move(f)));
    if (id == idSign)
        m_signs.append(m_ordinals.last());
    // Sent after Add, so the listener is called when the document has already dealt with the
    // figure.
    if (id == idBranchPolyline)
        d.NotifyBranchChanged(number);
}

// A file that a save of ours writes puts its one node block first, gives each
// node its own number and ends each branch at the node of its point. Any
// other file is brought to that once, here, so that what a save writes reads
// back as the same document: a node number met again goes to a free number,
// and every branch end is looked up again by its point (a node is added where
// none is), as the next read of the saved file does.
void TSchemeReader::SettleNodes() {
    TGCollNode& nodes = d.Nodes;
    // Duplicates go first, since the check below compares numbers. If the second of two nodes
    // numbered 7 becomes 12, a branch end that points at it but still says 7 fails the check and
    // is bound again.
    for (const auto& [index, old] : nodes.RenumberDuplicates()) {
        const TGCustomNode& n = nodes.Items[index];
        Warn(QStringLiteral("Номер узла %1 встречается дважды: узлу в точке (%2, %3) дан номер %4")
                 .arg(old)
                 .arg(n.X)
                 .arg(n.Y)
                 .arg(n.Number));
    }
    QVector<TGBranch*> branches;
    branches.reserve(d.Count());
    for (int f = 0; f < d.Count(); ++f)
        if (TGBranch* b = d.BranchAt(f))
            branches.append(b);
    // Each end at the node that the next read will find for it.
    auto holds = [&](int index, int32_t number, TGPoint p, int32_t key) {
        return nodes.IsValid(index) && nodes.Items[index].Number == number &&
               nodes.FindNode(p.X, p.Y, key) == index;
    };
    // One end that does not hold is enough to rebind every branch. A second node block, or nodes
    // after a branch, force this without looking at the ends.
    bool settled = m_nodeBlocks < 2 && !m_nodesAfterBranch;
    for (const TGBranch* b : branches)
        if (!settled || !holds(b->StartNodeIndex, b->StartNode, b->FirstPoint, b->StartKey) ||
            !holds(b->EndNodeIndex, b->EndNode, b->SecondPoint, b->EndKey)) {
            settled = false;
            break;
        }
    if (settled)
        return;
    // The old counts belong to the former ends, which are all about to be replaced.
    for (TGCustomNode& n : nodes.Items)
        n.UseCount = 0;
    int moved = 0;
    for (TGBranch* b : branches) {
        // Both ends are looked up before either number is read, and are kept as indexes: the
        // second lookup may add a node, and a reference into the list might not survive that.
        const int s = nodes.FindOrAddNode(b->FirstPoint.X, b->FirstPoint.Y, b->StartKey, -1, -1);
        const int e = nodes.FindOrAddNode(b->SecondPoint.X, b->SecondPoint.Y, b->EndKey, -1, -1);
        const int32_t sn = nodes.Items[s].Number, en = nodes.Items[e].Number;
        // Counts branches, not ends: one going from nodes 3 and 5 to 8 and 9 adds 1. A changed
        // index with unchanged numbers is not counted.
        if (sn != b->StartNode || en != b->EndNode)
            ++moved;
        b->StartNodeIndex = s;
        b->StartNode = sn;
        b->EndNodeIndex = e;
        b->EndNode = en;
    }
    if (moved > 0)
        Warn(QStringLiteral("Концы ветвей (%1) привязаны к узлам в их точках").arg(moved));
}

// Twelve bytes in the file: id, the length 4, and the value. The length leaves out the id and
// itself, as Run expects.
void WriteIntBlock(TGStreamWriter& s, int32_t id, int32_t value) {
    s.WriteInt32(id);
    s.WriteInt32(4);
    s.WriteInt32(value);
}

// A document setting the reader takes as a coordinate (a size or offset);
// the first one beyond the file's bounds gives its name to beyond.
void WriteCoordBlock(TGStreamWriter& s, int32_t id, int32_t value, const char* name,
                     QString& beyond) {
    // Comparing the flag before and after finds the setting that raised it. If the arrow size is
    // the first beyond the bounds, its name is kept, and a node size also beyond them finds the
    // flag already set.
    const bool before = s.BeyondBounds();
    s.WriteInt32(id);
    s.WriteInt32(4);
    s.WriteCoord(value);
    if (!before && s.BeyondBounds())
        beyond = QString::fromUtf8(name);
}

void WriteByteBlock(TGStreamWriter& s, int32_t id, uint8_t value) {
    s.WriteInt32(id);
    s.WriteInt32(1);
    s.WriteByte(value);
}

// The payload holds its own 4-byte count before the characters, so a text of 5 encoded bytes gives
// a block length of 9.
void WriteTextBlock(TGStreamWriter& s, int32_t id, const QString& text) {
    s.WriteInt32(id);
    s.WriteInt32(4 + TextByteLength(text));
    s.WriteText(text);
}

// Has no inner count, since the reader takes the whole payload as text. The length is that of the
// encoded bytes, not of the QString.
void WriteRawTextBlock(TGStreamWriter& s, int32_t id, const QString& text) {
    const QByteArray b = CodePage1251::encode(text);
    s.WriteInt32(id);
    s.WriteInt32(int32_t(b.size()));
    s.WriteBytes(b.constData(), b.size());
}

QString BeyondBoundsMessage(const QString& what, int32_t value) {
    return QStringLiteral(
               "Схема не сохранена: %1 — координата %2 вне допустимых пределов (от %3 до %4), "
               "такой файл не откроется. Уменьшите координаты схемы командой «Уменьшение  "
               "(увеличение) координат» меню «Сервис» с коэффициентом больше 1 или "
               "переместите этот объект ближе к остальной схеме, затем сохраните снова.")
        .arg(what)
        .arg(value)
        .arg(-TSchemeFileBounds::kMaxCoordinate)
        .arg(TSchemeFileBounds::kMaxCoordinate);
}

} // namespace

// Names a figure for the user in the refusal message. The branch test covers both branch kinds; a
// figure with no title of its own falls back to its kind name and then to a general word.
QString SchemeFigureTitle(const TGCustomFigure& f) {
    if (const auto* b = dynamic_cast<const TGBranch*>(&f))
        return QStringLiteral("ветвь %1").arg(b->Number);
    if (const auto* t = dynamic_cast<const TGText*>(&f))
        return QStringLiteral("текст «%1»").arg(t->Text.simplified().left(40));
    if (const auto* u = dynamic_cast<const TGUO*>(&f))
        return QStringLiteral("условное обозначение «%1»").arg(u->Sign.Name);
    if (const auto* p = dynamic_cast<const TGPicture*>(&f))
        return QStringLiteral("картинка «%1»").arg(p->PictureName);
    const QString kind = FigureKindName(f.Kind);
    return kind.isEmpty() ? QStringLiteral("фигура") : QStringLiteral("фигура «%1»").arg(kind);
}

// Clears the document and fills it from the bytes; exceptions derived from std::exception end up
// in the result. After a failure the document may be partly filled, so it should be discarded, as
// LoadSchemeFile does.
TSchemeReadResult ReadSchemeBytes(TGCollFigure& doc, const QByteArray& bytes, int layer,
                                  const TLogProc& log) {
    TSchemeReadResult r;
    doc.ClearList();
    TSchemeReader reader(doc, layer, log, r);
    try {
        reader.Run(bytes);
        r.Ok = true;
    } catch (const std::exception& e) {
        // Closes the bulk mode that an exception left open. A bad header throws before BeginBulk,
        // so EndBulk must also bear a call without it.
        doc.Nodes.EndBulk();
        r.Ok = false;
        r.Error = kLoadError;
        // The reader's own checks say what was wrong in Russian; anything
        // else the library threw is no text for a user.
        r.Detail = dynamic_cast<const TGStreamError*>(&e)
                       ? QString::fromStdString(e.what())
                       : QStringLiteral("данные файла повреждены");
        if (log)
            log(kLoadError + QStringLiteral(": ") + r.Detail, kLogWarning, 0);
    }
    return r;
}

// Returns a new document owned by the caller, or null with the cause in result. The current
// document only serves to create the read target.
std::unique_ptr<TGCollFigure> LoadSchemeFile(const QString& path, const TGCollFigure& current,
                                             int layer, const TLogProc& log,
                                             TSchemeReadResult& result) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // The caller's result may hold values from an earlier load, so it is reset before the
        // error is filled in.
        result = TSchemeReadResult();
        result.Error = kLoadError;
        result.Detail = FileDeviceReason(f);
        return nullptr;
    }
    const QByteArray bytes = f.readAll();
    auto doc = current.CreateReadTarget();
    result = ReadSchemeBytes(*doc, bytes, layer, log);
    if (!result.Ok)
        return nullptr;
    return doc;
}

// Returns the complete file, or an empty array when a coordinate is beyond the bounds, with the
// message in error if one was passed. A version outside 22 to kSchemeFileVersion, such as 21, is
// replaced by the newest.
QByteArray WriteSchemeBytes(TGCollFigure& doc, const QString& tablesText, const QString& legendText,
                            int version, QString* error) {
    if (version < 22 || version > kSchemeFileVersion)
        version = kSchemeFileVersion;
    QByteArray out;
    // A rough guess that only spares reallocations; the array grows if it is too small.
    out.reserve(256 + doc.Count() * 700 + doc.Nodes.Count() * 30);
    TGStreamWriter s(out);

    // Header.
    uint8_t header[kFileHeaderSize] = {};
    std::memcpy(header, kSchemeMagic, 4);
    std::memcpy(header + 4, &version, 4);
    static const char label[] = "Vezodozadiz";
    // The label is stored with its length in front: 11 in byte 8, the characters in bytes 9 to 19.
    // The gap up to the figure count at byte 92 stays zero.
    header[8] = uint8_t(sizeof label - 1);
    std::memcpy(header + 9, label, sizeof label - 1);
    const int32_t count = doc.Count(), one = 1;
    std::memcpy(header + 92, &count, 4);
    std::memcpy(header + 96, &one, 4);
    s.WriteBytes(header, sizeof header);

    // Nodes.
    s.WriteInt32(idNodes);
    s.WriteInt32(doc.Nodes.DataSize(version));
    doc.Nodes.WriteNodeBlock(version, s);
    // Bytes the reader would refuse are no file: the first thing beyond the
    // bounds is named and nothing is returned.
    const auto refuse = [&](const QString& what) {
        if (error)
            *error = BeyondBoundsMessage(what, s.BeyondValue());
        return QByteArray();
    };
    if (s.BeyondBounds())
        return refuse(QStringLiteral("узел %1").arg(s.BeyondItem()));

    // Legend text, closed by a carriage return.
    QString legend = legendText;
    // Empty legend text gets the carriage return too, so the block then holds that single
    // character.
    if (!legend.endsWith(u'\r'))
        legend.append(u'\r');
    WriteRawTextBlock(s, blkLegendText, legend);

    // Figures, then their comments.
    for (auto& f : doc.Figures) {
        s.WriteInt32(f->TypeId);
        const qsizetype at = s.Position();
        // A provisional length, replaced below by the number of bytes SaveToStream reports, so the
        // block stays readable even if the two differ.
        s.WriteInt32(f->GetDataSize(version));
        const int written = f->SaveToStream(s, version);
        s.PatchInt32(at, written);
        // Tested after each figure, so the message names the one that went beyond the bounds.
        if (s.BeyondBounds())
            return refuse(SchemeFigureTitle(*f));
    }
    // Comments exist in the file from version 28 on. They follow the figures because the reader
    // resolves a number only among figure blocks already read; as the loop above writes the whole
    // list in order, the list index is that number.
    if (version >= 28)
        for (int i = 0; i < doc.Count(); ++i) {
            const QString& c = doc.Figures[size_t(i)]->Comment;
            if (c.isEmpty())
                continue;
            s.WriteInt32(blkComment);
            // The 8 covers the figure number and the text's own count, 4 bytes each: a comment of
            // 10 bytes gives 18.
            s.WriteInt32(TextByteLength(c) + 8);
            s.WriteInt32(i);
            s.WriteText(c);
        }

    // Settings.
    QString setting;
    WriteCoordBlock(s, blkSignSize, doc.SignSize, "размер условных обозначений", setting);
    WriteFontBlock(blkNamesFont, s, doc.NamesFont);
    WriteFontBlock(blkNodeNumberFont, s, doc.NodeNumberFont);
    WriteFontBlock(blkBranchNumberFont, s, doc.BranchNumberFont);
    WriteFontBlock(blkDataFont, s, doc.DataFont);
    WriteFontBlock(blkTextFont, s, doc.TextFont);
    WriteIntBlock(s, blkDefaultLineType, doc.EffectiveDefaultLineType());
    WriteCoordBlock(s, blkArrowSize, doc.ArrowSize, "размер стрелок", setting);
    WriteCoordBlock(s, blkNodeSize, doc.NodeSize, "размер узлов", setting);
    WriteIntBlock(s, blkDefaultWidth, doc.DefaultWidth);
    WriteCoordBlock(s, blkDataOffset, doc.DataOffsetPx, "отступ данных", setting);
    WriteCoordBlock(s, blkArrowScale, doc.ArrowScale, "масштаб стрелок", setting);
    WriteByteBlock(s, blkArrowInside, doc.ArrowInside);
    WriteByteBlock(s, blkLabelFlow, doc.LabelFlow);
    WriteByteBlock(s, blkLabelSection, doc.LabelSection);
    WriteByteBlock(s, blkLabelVelocity, doc.LabelVelocity);
    WriteByteBlock(s, blkLabelLength, doc.LabelLength);
    WriteByteBlock(s, blkLabelConcentration, doc.LabelConcentration);
    WriteByteBlock(s, blkFrame, doc.Frame);
    WriteCoordBlock(s, blkLeaderLength, doc.LeaderLength, "длина выноски", setting);
    WriteIntBlock(s, blkFrameColor, doc.FrameColor);
    WriteByteBlock(s, blkShowCalcData, doc.ShowCalcData);
    WriteCoordBlock(s, blkArrowShift, doc.ArrowShiftPx, "сдвиг стрелок", setting);
    // One check after the whole group is enough, because setting keeps the first name and the
    // bytes built so far are dropped.
    if (!setting.isEmpty())
        return refuse(setting);
    WriteTextBlock(s, blkPlaFolder, doc.PlaFolder);
    WriteTextBlock(s, blkPhotoFolder, doc.PhotoFolder);
    // Read by every version but formerly never written, so each save lost them.
    WriteByteBlock(s, blkDrawPictures, doc.DrawPictures);
    WriteByteBlock(s, blkNegativeNodeNumbers, doc.NegativeNodeNumbers);

    s.WriteInt32(blkViews);
    // The 8 stands for the two integers before the view records.
    s.WriteInt32(8 + int32_t(sizeof doc.SchemeViews));
    s.WriteInt32(doc.SchemeKind);
    s.WriteInt32(blkViews);
    s.WriteBytes(doc.SchemeViews, sizeof doc.SchemeViews);

    s.WriteInt32(blkLayers);
    s.WriteInt32(doc.Layers.DataSize());
    doc.Layers.WriteToStream(s);
    s.WriteInt32(blkWorkingTypes);
    s.WriteInt32(doc.TipV.DataSize());
    doc.TipV.WriteToStream(s);
    s.WriteInt32(blkSeams);
    s.WriteInt32(doc.Plast.DataSize());
    doc.Plast.WriteToStream(s);

    WriteRawTextBlock(s, blkTablesText, tablesText);
    // The end mark is a bare id without a length; Run leaves its loop before it would read one.
    s.WriteInt32(blkEnd);
    return out;
}

// Writes the document in the newest version and returns false with a message if it is refused or
// cannot be written. On success error is left unchanged.
bool SaveSchemeFile(const QString& path, TGCollFigure& doc, const QString& tablesText,
                    const QString& legendText, QString* error) {
    // Done before the bytes are built, so the node list is written with use counts that match the
    // present branches.
    doc.RecountNodeUse();
    QString beyond;
    const QByteArray bytes =
        WriteSchemeBytes(doc, tablesText, legendText, kSchemeFileVersion, &beyond);
    // Empty can only mean a refusal, since a finished file has at least its header.
    if (bytes.isEmpty()) {
        // Checked before the old file is touched: it stays as it was.
        if (error)
            *error = beyond;
        return false;
    }
    QString reason;
    if (!WriteFileAtomically(path, bytes, &reason)) {
        if (error)
            *error = QStringLiteral("Ошибка сохранения документа: ") + reason;
        return false;
    }
    return true;
}
