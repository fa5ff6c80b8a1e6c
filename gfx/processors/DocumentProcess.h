#pragma once
// Document processors: receive the finished pages of a device, keep them as copies,
// collation and two-sided printing need, and render them in order to the job.
#include "processors/JobOptions.h"
#include "common/JobParams.h"
#include "common/PageImage.h"
#include "processors/StoredPage.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tq::gfx {

class DocumentProcess {
public:
    explicit DocumentProcess(const JobParams& params);
    virtual ~DocumentProcess();
    DocumentProcess(const DocumentProcess&) = delete;
    DocumentProcess& operator=(const DocumentProcess&) = delete;

    // With reinit, copies params and parses the common keys; then the class keys.
    virtual void Init(const JobParams& params, bool reinit);
    virtual bool StartDoc();
    virtual bool EndDoc();
    virtual int ProcessPage(const PageImage& page) = 0;
    // Common option parse: resets the options, reads the common keys and the byte strings.
    virtual void ParseOptions(const char* text);
    virtual void DocPrologue();
    virtual void DocEpilogue();
    virtual void DuplexCommand();
    virtual bool IsDocumentOpen() const;
    virtual bool SavePage(const PageImage& page, bool keep);
    virtual void DumpPage(const PageImage& page);
    virtual void ReleasePage(StoredPage* page);

    // The device's surface: a page handed over in these bits is kept where it lies, not
    // copied, until ReturnSurface. The device returns it before the surface is drawn again
    // (nextPage: a page follows) or goes away; the processor then prints what it can or takes
    // a copy.
    void LendSurface(const void* bits) { m_lentSurface = bits; }
    virtual void ReturnSurface(bool nextPage);

    const JobParams& Params() const { return m_params; }
    const JobOptions& Options() const { return m_options; }
    std::uint32_t PageNumber() const { return m_pageNumber; }
    std::size_t StoredPages() const { return m_store.size(); }

protected:
    // Reads the keys of the class (after the common parse).
    virtual void ParseClassOptions(const OptionMap& map);
    // Through the params' write function.
    bool Write(const void* data, std::size_t count);
    bool Write(const std::vector<std::uint8_t>& bytes);
    // Ends the document once: end_doc bytes, then the epilogue.
    void FinishDocument();
    // Drops every stored page.
    void ReleaseAll();
    // The store part of SavePage: keeps rows (compressed when keep) as page pageNumber.
    bool StorePage(const PageImage& rows, bool keep);
    // The same for rows made for the store (page.bits is rows.get()): kept as they are unless
    // compressed, not copied.
    bool StorePage(const PageImage& page, std::unique_ptr<std::uint8_t[]> rows, bool keep);
    // Drops the first stored page; a raw copy's memory serves the next copy.
    void DropFirst();

    JobParams m_params;
    JobOptions m_options;
    std::string m_optionText; // copy of params.options, so params.options stays valid
    std::vector<std::uint8_t> m_startDocBytes, m_startPageBytes, m_endPageBytes, m_endDocBytes;
    std::uint32_t m_pageNumber = 0;
    std::string m_dumpName;
    bool m_docOpen = false;
    bool m_docEnded = false;
    std::deque<std::unique_ptr<StoredPage>> m_store;
    const void* m_lentSurface = nullptr;
    std::vector<std::uint8_t> m_spareRows;

private:
    // Adds a stored page as page pageNumber (logged unless its rows are still borrowed).
    bool Keep(std::unique_ptr<StoredPage> stored, bool keep, bool logged);
};

} // namespace tq::gfx
