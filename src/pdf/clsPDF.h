#pragma once

#include "pdf/ChunkedBuffer.h"
#include "pdf/PdfError.h"
#include "pdf/PictureSource.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Writer of PDF 1.1 documents: lines of Courier text with automatic page breaks,
// vector drawing and inline images, built in memory page by page.
//
// Texts are bytes in Windows-1252 (the font's WinAnsiEncoding); one character is one byte.
// Coordinates are points with the origin at the top-left corner of the page, y downward.
// Whole-number properties and coordinates keep the 16-bit range of the original
// program's data; anything outside it is refused with error 6.
class clsPDF {
public:
    using Clock = std::function<std::tm()>;
    using PictureLoader = std::function<std::unique_ptr<PictureSource>(const std::string& path)>;

    // webAddress goes into the producer entry; clock gives the local time of the
    // creation date (the system's local time when empty).
    explicit clsPDF(std::string webAddress = {}, Clock clock = {});

    clsPDF(const clsPDF&) = delete;
    clsPDF& operator=(const clsPDF&) = delete;

    // Raised synchronously when a page begins (drawing lands in front of its text)
    // and when it ends (drawing lands behind its text; also for the temporary close
    // inside Value). A handler may draw and set colours; printing, ending a page,
    // Value, SavePDF or Clear from a handler are refused with error 5.
    std::function<void()> PageStarted;
    std::function<void()> PageFinished;

    // The document's title in its information entry, as UTF-8; none when empty.
    void setTitle(std::string utf8Title) { m_title = std::move(utf8Title); }

    // Reads a picture file for DrawPicture with a path; see useQtPictureLoader().
    void setPictureLoader(PictureLoader loader) { m_pictureLoader = std::move(loader); }

    // Properties
    void setDrawColor(std::int32_t value);
    float DrawWidth() const { return m_s.drawWidth; }
    void setDrawWidth(float value);
    bool DropBlankPages() const { return m_s.dropBlankPages; }
    void setDropBlankPages(bool value);
    std::int32_t FillColor() const { return m_s.fillColor; }
    void setFillColor(std::int32_t value);
    std::int32_t FillMode() const { return m_s.fillMode; }
    void setFillMode(std::int32_t value);
    int FontSize() const { return m_s.fontSize; }
    void setFontSize(int value);
    int Height() const { return m_s.orientation != 0 ? m_s.paperWidth : m_s.paperHeight; }
    void setHeight(int value);
    int LeftMargin() const { return m_s.leftMargin; }
    void setLeftMargin(int value);
    std::int32_t LineNumber() const { return m_s.lineNumber; }
    int LinesPerPage() const { return m_s.linesPerPage; }
    void setLinesPerPage(int value);
    const std::string& NewPageString() const { return m_newPageString; }
    void setNewPageString(std::string value);
    std::int32_t PageNumber() const { return m_s.pageNumber; }
    std::int32_t Orientation() const { return m_s.orientation; }
    void setOrientation(std::int32_t value);
    std::int32_t PaperSize() const { return m_s.paperSize; }
    void setPaperSize(std::int32_t value);
    int TopMargin() const { return m_s.topMargin; }
    void setTopMargin(int value);
    int Width() const { return m_s.orientation != 0 ? m_s.paperHeight : m_s.paperWidth; }
    void setWidth(int value);

    // Document, pages and text. A 0 argument keeps the property.
    void Clear(int FontSize = 0, int LinesPerPage = 0);
    void NewPage(int FontSize = 0, int LinesPerPage = 0);
    void PrintLine(std::string_view Zeile);
    void PrintText(std::string_view Text);
    void PrintFile(const std::string& PathTXT);
    std::string Value();
    // Writes the document atomically through ".<name>.glycora-tmp" beside the file (an older
    // one of that name, left by an interrupted save, goes first), syncs it, renames it over the
    // file and syncs the folder. A write-protected file is refused (75) and stays as it was.
    void SavePDF(const std::string& PathPDF);

    // Drawing (user coordinates, points)
    void MoveTo(int x, int y);
    void DrawLineTo(int x, int y);
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawCurveTo(int x1, int y1, int x2, int y2, int x3, int y3);
    void DrawBox(int x, int y, int Width, int Height, std::int32_t FillMode = 0);
    void DrawCircle(int x, int y, int r, std::int32_t FillMode = 0);
    void DrawShape(std::int32_t FillMode = 0);
    void DrawText(int x, int y, std::string_view Text, float Angle = 0.0f);
    void DrawPicture(int x, int y, int Width, int Height, const PictureSource& Pic, bool ForceGrey = false);
    void DrawPicture(int x, int y, int Width, int Height, const std::string& Pic, bool ForceGrey = false);

    // Helpers of the byte format, public for their own tests.
    static std::string FormatNumber(float v);
    static std::string ColorString(std::int32_t color);
    static std::string EscapeText(std::string_view text);
    static std::string DetectLineBreak(std::string_view text, std::string_view defaultSeparator);
    static std::string RunLengthEncode(const std::vector<std::uint8_t>& bytes);

private:
    // Everything but the two buffers' bytes, so Value can note it and put it back whole.
    struct State {
        // properties
        std::int32_t drawColor = 0;
        float drawWidth = 0.0f;
        bool dropBlankPages = true;
        std::int32_t fillColor = 0;
        std::int32_t fillMode = 0;
        int fontSize = 10;
        int leftMargin = 80;
        int linesPerPage = 72;
        std::int32_t orientation = 0;
        std::int32_t paperSize = 5;
        int topMargin = 60;
        int paperWidth = 596;
        int paperHeight = 842;
        // document
        std::int32_t lineNumber = 0;
        std::int32_t pageNumber = 0;
        std::int32_t objectCount = 0;
        std::size_t streamStart = 0;
        int treeWidth = 0; // size of the pages tree: the first page's, 0 while there is none
        int treeHeight = 0;
        bool isFinished = false;
        // drawing
        const char* pendingPaint = ""; // always one of the static operator literals
        bool strokeColorPending = false;
        bool fillColorPending = false;
        bool lineWidthPending = false;
        int currentX = 0;
        int currentY = 0;
        bool pathOpen = false;       // path operators written and not yet painted
        bool atCurrentPoint = false; // the open path ends at currentX, currentY
    };

    // document bytes
    void writeRaw(std::string_view s) { m_doc.append(s); }
    void writeLine(std::string_view s);
    void writeIntLine(std::int64_t v);
    void newObject();
    void beginObject();
    void endObject();
    void reserveObject();
    void writeObjectAt(std::int32_t n);
    void writeHeader();
    void writeTrailer();
    void startPage();
    void endPage();
    std::size_t finish();
    void dropTail();
    void printLineUnchecked(std::string_view line);

    // drawing bytes
    void graphicsRaw(std::string_view s) { m_graphics.append(s); }
    void graphicsLine(std::string_view s);
    void setPendingOperator(const char* op);
    void flushPendingOperator();
    void paintOpenPath();
    void setPaintMode(std::int32_t mode);
    void moveIfNoCurrentPoint();

    // guards
    void refuseInEvent(const char* what) const;
    void refuseSizeChangeInPageStart() const;
    void raise(const std::function<void()>& event);
    template <typename F>
    void guarded(F&& f);
    void touch() { m_s.isFinished = false; }
    int writtenY(int y) const;

    State m_s;
    std::string m_newPageString = std::string(1, '\f');
    std::string m_webAddress;
    std::string m_title;
    Clock m_clock;
    PictureLoader m_pictureLoader;

    ChunkedBuffer m_doc;
    std::string m_graphics;
    std::vector<std::int64_t> m_objectOffsets; // index = object number
    std::vector<std::int32_t> m_pageObjects;   // index = page number - 1
    std::size_t m_finishedLength = 0;
    std::size_t m_tailStart = 0; // bytes past this are a finished copy's trailer
    bool m_tailActive = false;
    int m_eventDepth = 0;
    bool m_inPageStarted = false;
};
