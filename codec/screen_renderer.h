// Turns the text screen into the bytes that bring a terminal from what it
// shows to what the screen holds. Keeps the picture the terminal shows (the
// front) and sends only the difference; no I/O of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/colour_renditions.h"
#include "codec/encoded_glyphs.h"
#include "codec/terminal_profile.h"
#include "console/text_screen.h"

namespace clc {

class ScreenRenderer {
public:
    // The terminal's size: the screen is drawn at its top-left corner and
    // clipped to it; whatever of the terminal lies outside the screen is
    // kept blank in the terminal's own default colours. True if the size
    // changed; the next render then repaints everything.
    bool setTerminalSize(int rows, int columns);
    // The terminal's picture is unknown (just opened, resized, continued
    // after a stop): the next render repaints everything.
    void invalidate();
    // The terminal was told to hide the cursor (with the display's modes).
    void assumeCursorHidden() { cursorShown_ = false; }
    // Appends to `out` the bytes that make the terminal show `screen`, and
    // takes `screen` as the new front. Appends nothing if nothing changed.
    void render(const TextScreen& screen, std::string& out);

    // The dialect the bytes are in (Xterm unless set). A change repaints
    // everything at the next render.
    void setDialect(TerminalDialect dialect);
    TerminalDialect dialect() const { return dialect_; }

    // The encoding the glyphs are sent in (UTF-8 unless set): in any other,
    // each glyph is one byte, so the layout holds whatever the terminal
    // shows. A change repaints everything at the next render.
    void setEncoding(GlyphEncoding encoding);
    GlyphEncoding encoding() const { return glyphs_.encoding(); }

    // How wide the terminal draws the glyphs of ambiguous width (one cell
    // unless set): where two, those go out as their ASCII stand-ins, so that
    // every glyph keeps its cell. A change repaints everything at the next
    // render.
    void setAmbiguousWidth(AmbiguousWidth width);
    AmbiguousWidth ambiguousWidth() const { return glyphs_.ambiguousWidth(); }

    // Whether the cursor, while shown, is given the display's light grey
    // (false unless set), so that it shows over the black cells whatever the
    // terminal's own colours; hiding it gives the terminal's colour back.
    void setCursorColour(bool sets) { setsCursorColour_ = sets; }
    // The bytes that give the terminal its own cursor colour back, for the
    // back end to send when it closes: empty unless the colour is set now.
    std::string_view cursorColourReset() const;
    // The terminal has its own colour again (the reset was sent).
    void cursorColourGivenBack() { colourSet_ = false; }

    // Whether the terminal fills what ECH and EL erase with the current
    // background (true unless set). Without that (GNU screen, unless told
    // "defbce on") blanks in the screen area are written as spaces, which
    // always take the current background; outside it, ED in the terminal's
    // default colours is what is wanted anyway.
    void setEraseFillsBackground(bool fills) { eraseFillsBackground_ = fills; }
    bool eraseFillsBackground() const { return eraseFillsBackground_; }

    // The form the colours are sent in (the terminal's 16 unless set). A
    // change repaints everything at the next render. Without colours the
    // screen's background is the terminal's own, so that every erase, even
    // one in the terminal's default colours, leaves the screen's blanks.
    void setColourForm(ColourForm form);
    ColourForm colourForm() const { return renditions_.form(); }

    // The bytes that give the terminal its own cursor shape back, for the
    // back end to send when it closes: empty unless render has sent a shape
    // since the last cursorShapeGivenBack(), so that a user's own shape is
    // never replaced by the terminal's default. The dialect's own reset
    // (DECSCUSR 0, the Linux console's default size) unless the back end
    // has set the bytes of the shape it found.
    std::string_view cursorShapeReset() const;
    void setCursorShapeGiveBack(std::string bytes) { shapeGiveBack_ = std::move(bytes); }
    // The terminal has its own shape again (the reset was sent).
    void cursorShapeGivenBack() { shapeChanged_ = false; }

private:
    // What one cell of the terminal shows. Blank cells are stored as a space
    // in colour 0, so that the comparison with the screen needs no rules.
    struct FrontCell {
        std::uint8_t code = ' ';
        std::uint8_t foreground = 0;
        friend bool operator==(const FrontCell&, const FrontCell&) = default;
    };
    // How the cursor gets from where it is to where the next bytes go.
    struct Move {
        enum class Kind : std::uint8_t { Stay, Absolute, Relative };
        enum class Across : std::uint8_t {
            Stay,           // already in the column
            Forward,        // CUF
            Back,           // CUB
            Return,         // CR, then CUF if the column is not 1
            ReturnThrough,  // CR, then the row's cells written again
            Through,        // the cells in between written again
            Column,         // CHA
        };
        Kind kind = Kind::Stay;
        Across across = Across::Stay;
        int length = 0;
    };

    static FrontCell wanted(const Cell& cell);
    FrontCell& frontAt(int row, int column);
    void repaintAll(const TextScreen& screen, std::string& out);
    void drawChanges(const TextScreen& screen, std::string& out);
    // Draws the changed blanks of the stretch that starts at `first`; gives the
    // column after the last one drawn.
    int drawBlanks(const TextScreen& screen, int row, int first, std::string& out);
    void drawGlyph(int row, int column, FrontCell cell, std::string& out);
    void showCursor(const TextScreen& screen, std::string& out);
    void lightBlankUnderCursor(const TextScreen& screen, int row, int column, std::string& out);
    // The lit blank is written over if it lies in row's fromColumn..toColumn.
    void forgetLitBlank(int row, int fromColumn, int toColumn);
    // The next cell at or after (row, column), in reading order, that the
    // terminal shows differently from the screen; false if there is none.
    bool nextChange(const TextScreen& screen, int& row, int& column);

    // The cheapest move; a `fromRow` or `fromColumn` of 0 is an unknown position.
    Move planMove(int fromRow, int fromColumn, int toRow, int toColumn);
    // The bytes that writing the front's cells fromColumn..toColumn-1 again
    // costs, or -1 if the pen cannot write them as they are.
    int throughLength(int row, int fromColumn, int toColumn);
    void appendThrough(int row, int fromColumn, int toColumn, std::string& out);
    void moveTo(int row, int column, std::string& out);
    void advanceCursor(int column);
    void setBackground(std::string& out);
    void setColours(int foreground, std::string& out);
    // Whether an erase leaves cells in the screen's background.
    bool erasesToScreenBackground() const {
        return eraseFillsBackground_ || screenBackground_ == ColourRenditions::defaultPen;
    }

    TerminalDialect dialect_ = TerminalDialect::Xterm;
    ColourRenditions renditions_;
    EncodedGlyphs glyphs_;
    int terminalRows_ = TextScreen::normalRows;
    int terminalColumns_ = TextScreen::columns;
    bool valid_ = false;
    bool eraseFillsBackground_ = true;

    // The front: what the screen area of the terminal shows.
    int frontRows_ = 0;
    int visibleRows_ = 0;
    int visibleColumns_ = 0;
    std::vector<FrontCell> front_;
    std::uint64_t frontRevision_ = 0;

    // The pens the terminal holds (ColourRenditions), the default at first.
    int penForeground_ = ColourRenditions::defaultPen;
    int penBackground_ = ColourRenditions::defaultPen;
    // The palette colour the foreground pen was set for; none after SGR 0.
    std::optional<int> penColour_;
    // The blank under the cursor that was written with a foreground pen of
    // its own (lightBlankUnderCursor); a row of 0 where there is none.
    int litRow_ = 0;
    int litColumn_ = 0;
    // The background pen the screen area is drawn with.
    int screenBackground_ = renditions_.backgroundPen(0);
    // The terminal's cursor position; 0 where it is unknown.
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    // What was last sent for the cursor; empty where the terminal's state is unknown.
    std::optional<bool> cursorShown_;
    std::optional<CursorShape> cursorShapeSent_;
    // A shape was sent since the terminal last had its own.
    bool shapeChanged_ = false;
    std::string shapeGiveBack_;
    bool setsCursorColour_ = false;
    // The cursor has the display's colour, not the terminal's own.
    bool colourSet_ = false;
};

}  // namespace clc
