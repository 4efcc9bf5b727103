/*
 * Turns a message id, a locale and arguments into text. EvCataloguePath picks the file, and
 * currentCatalogue keeps one loaded catalogue per process, reloading it when the path changes. The
 * catalogue text is filled with the arguments, or replaced by the id rendering. EvCopyText then
 * cuts the result into the caller's buffer at a UTF-8 boundary.
 */
#include "host/log/EvGetLocText.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "host/log/EvMessageCatalogue.h"
#include "host/log/EvMessageFormat.h"
#include "host/log/PelgrithLog.h"

namespace {

struct ProcessCatalogue {
    std::mutex mutex;
    std::filesystem::path path;
    std::shared_ptr<const EvMessageCatalogue> catalogue;
};

std::shared_ptr<const EvMessageCatalogue> currentCatalogue() {
    static ProcessCatalogue process;
    // The path is worked out before the lock is taken because the environment is read on every
    // call; comparing it is what makes a changed ARCHMGR_CATALOGUE take effect.
    const std::filesystem::path path = EvCataloguePath();
    std::lock_guard lock(process.mutex);
    if (!process.catalogue || process.path != path) {
        // A catalogue that failed to load is kept too, so its error is logged once per path rather
        // than once per message. Callers still holding the previous shared_ptr keep using it after
        // a swap.
        auto loaded = std::make_shared<const EvMessageCatalogue>(EvMessageCatalogue::load(path));
        if (!loaded->loaded()) {
            PelgrithLog::write(EvLogSeverity::Error, 0, 0, "EvGetLocText",
                               "Message catalogue [" + path.string() + "] cannot be read or is longer than " +
                                   std::to_string(EvMessageCatalogue::kMaxBytes) +
                                   " bytes; messages show their ids.");
        } else if (loaded->skippedLines() > 0) {
            PelgrithLog::write(EvLogSeverity::Error, 0, 0, "EvGetLocText",
                               "Message catalogue [" + path.string() + "]: " +
                                   std::to_string(loaded->skippedLines()) + " malformed lines skipped.");
        }
        process.path = path;
        process.catalogue = std::move(loaded);
    }
    return process.catalogue;
}

// Bytes of a complete UTF-8 prefix of `text` no longer than `limit`.
std::size_t utf8Prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t cut = limit;
    // Step back over the continuation bytes (at most three) to the start of the character that does not fit.
    while (cut > 0 && limit - cut < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

// Where the build puts the catalogue: beside this library. An installed library finds it in the data folder,
// whose place relative to the library folder the build passes in.
#ifndef ARCHMGR_CATALOGUE_FROM_LIBDIR
#define ARCHMGR_CATALOGUE_FROM_LIBDIR "../share/archmgr"
#endif

std::filesystem::path EvCataloguePath() {
    const char* configured = std::getenv("ARCHMGR_CATALOGUE");
    if (configured != nullptr && *configured != '\0') return configured;
    static const std::filesystem::path found = [] {
        Dl_info self{};
        // dladdr on this function gives the file of the library that holds it. If that fails, a
        // bare file name resolved from the current folder is used.
        if (dladdr(reinterpret_cast<void*>(&EvCataloguePath), &self) == 0 || self.dli_fname == nullptr)
            return std::filesystem::path("EventMessages.cat");
        std::error_code ignored;
        const std::filesystem::path folder =
            std::filesystem::weakly_canonical(std::filesystem::path(self.dli_fname), ignored).parent_path();
        const std::filesystem::path beside = folder / "EventMessages.cat";
        const std::filesystem::path installed =
            (folder / ARCHMGR_CATALOGUE_FROM_LIBDIR / "EventMessages.cat").lexically_normal();
        // The copy beside the library is chosen when it exists, and also when neither exists, so a
        // missing catalogue is reported under that path.
        return std::filesystem::exists(beside, ignored) || !std::filesystem::exists(installed, ignored)
                   ? beside
                   : installed;
    }();
    return found;
}

long EvLocaleIdOf(long long handleOrLocale) {
    if (handleOrLocale == -1) return 0;
    const auto value = static_cast<unsigned long long>(handleOrLocale);
    // Values up to 0xffff are used as they stand, while larger ones are handles whose top 16 bits
    // are taken: 0x0409000000000123 gives 0x0409.
    return static_cast<long>(value > 0xffff ? value >> 48 : value);
}

char* EvCopyText(char* buffer, int size, std::string_view text) {
    static char empty[1] = {'\0'};
    if (buffer == nullptr || size <= 0) return empty;
    const std::size_t length = utf8Prefix(text, static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return buffer;
}

char* EvGetLocTextList(unsigned long messageId, char* buffer, int size, long long locale,
                       const ArgumentInfo* args) {
    const std::shared_ptr<const EvMessageCatalogue> catalogue = currentCatalogue();
    const std::string* format = catalogue->find(messageId, EvLocaleIdOf(locale));
    std::string text = format != nullptr ? EvFormatMessage(*format, args) : std::string();
    if (text.empty()) text = EvRenderUnknownMessage(messageId, args);
    return EvCopyText(buffer, size, text);
}
