#pragma once
// The head-pass processor of the one-colour printers; also the page-order logic shared by
// every processor.
#include "pass/PassPage.h"
#include "processors/DocumentProcess.h"

namespace tq::gfx {

// Keys of the pass output.
struct Ink1Options {
    bool nouseEject = false;
    std::uint32_t timeStamp = 0;
    bool preferUnidir = false;
    std::uint8_t threshold = 0;
    bool useLocpos = false;
    bool bandHint = false;

    void Read(const OptionMap& map);
};

class DocumentProcessInk1 : public DocumentProcess {
public:
    explicit DocumentProcessInk1(const JobParams& params);
    ~DocumentProcessInk1() override;

    bool EndDoc() override;
    int ProcessPage(const PageImage& page) override;
    void DocPrologue() override;
    void DuplexCommand() override;
    // Keeps the page as the one-bit image its passes print, made once for every copy and
    // a fraction of the colour page's size; the colour page when it cannot be reduced.
    bool SavePage(const PageImage& page, bool keep) override;
    // Without collation and two-sided printing a page that follows prints the stored page's
    // copies as middle pages: a page still in the surface is printed so now, not copied.
    void ReturnSurface(bool nextPage) override;

    // Renders one page to the job: 0 on success, -1 on failure. last marks the final page
    // of a set or of the job, back the back side of a sheet.
    virtual int ProcessPageInternal(const PageImage& page, bool last, bool back);
    // Reduces page to one bit per pixel into out (a new page whose bits the caller frees
    // with delete[]); false when the page is 1-bit already or the conversion fails.
    virtual bool ConvertColorToMono(const PageImage& page, PageImage& out);

    const Ink1Options& Ink1() const { return m_ink1; }

protected:
    void ParseClassOptions(const OptionMap& map) override;
    // Renders one copy of a stored page; pageNumber is the page's own number and printing the
    // page meanwhile.
    int PrintStored(StoredPage& stored, bool last, bool back, std::uint32_t copy);
    // The same from a view already made, so that copies in a row inflate their page once.
    int PrintStored(StoredPage& stored, const StoredPageView& view, bool last, bool back, std::uint32_t copy);
    // ProcessPageInternal of a stored page's rows (or of its header alone when it replays).
    int RenderStored(StoredPage& stored, const PageImage& page, bool last, bool back);
    // Every copy of the first stored page in a row, then drops it; result of the last copy.
    int PrintCopiesOfFirst(bool lastItem);
    // True when a copy of stored sends what an earlier copy kept, without its rows.
    virtual bool Replays(const StoredPage& stored) const;
    // True when a copy of stored on that side sends the passes an earlier copy kept.
    bool ResendsPasses(const StoredPage& stored, bool back) const;
    // Bytes the passes kept for copies may take in all, over every stored page.
    virtual std::size_t KeptPassesBudget() const;
    // What the passes of stored may still take.
    std::size_t KeptPassesRoom(const StoredPage& stored) const;

    StoredPage* m_printing = nullptr; // the stored page being rendered, if any

    // The pass job of a page from the parameters and the pass keys.
    virtual PassPageJob MakePassPageJob(bool last, bool back) const;
    // Back sides of vertical two-sided jobs are turned by half a turn.
    bool TurnsBack(bool back) const { return m_options.duplex == 2 && back; }

    Ink1Options m_ink1;
};

} // namespace tq::gfx
