#include "engine/procedures/copy_check.h"

#include "engine/files/copy_index.h"
#include "engine/files/eeprom_file.h"
#include "engine/files/saved_eeprom.h"
#include "engine/files/utf8_path.h"
#include "engine/procedures/eeprom_keep.h"
#include "engine/procedures/update_options.h"
#include "engine/protocol/write_policy.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {
// Far more than any controller's EEPROM: a copy of a larger one is read
// whole and found to be another controller's, not refused as unreadable.
constexpr int LargestEeprom = 0x10000;

// How what the controller holds stands to a waiting copy.
enum class TMatch {
  Other,   // another controller's, or a copy of another time
  Same,    // the copy's bytes, every one: it is back in the controller
  PartOf,  // erased, or partly written back: every byte 0xFF or the copy's
};

TMatch MatchOf(const std::vector<std::uint8_t>& held, const TEepromFileResult& loaded) {
  const std::vector<std::optional<std::uint8_t>>& copy = loaded.Image.Bytes;
  bool same = true;
  for (std::size_t i = 0; i < std::max(held.size(), copy.size()); ++i) {
    const std::uint8_t wanted = i < copy.size() ? copy[i].value_or(ErasedByte) : ErasedByte;
    const std::uint8_t holds = i < held.size() ? held[i] : ErasedByte;
    if (holds == wanted) continue;
    // More EEPROM than this controller has.
    if (i >= held.size()) return TMatch::Other;
    same = false;
    if (holds != ErasedByte) return TMatch::Other;
  }
  return same ? TMatch::Same : TMatch::PartOf;
}

// Why a copy cannot be read, without the heading of a refused EEPROM file.
std::string Why(const std::string& refusal) {
  const std::size_t line = refusal.find('\r');
  return line == std::string::npos ? refusal : refusal.substr(line + 1);
}

TOutcome CopyOutcome(TOutcomeKind kind, const std::string& file, const std::string& port) {
  TOutcome outcome = Outcome(kind);
  outcome.Eeprom.File = file;
  outcome.Eeprom.Port = port;
  return outcome;
}

TOutcome UnlistedOutcome(int error, const std::string& folder) {
  TOutcome outcome = Outcome(TOutcomeKind::EepromCopiesUnlisted);
  outcome.Error = error;
  outcome.Detail = folder;
  return outcome;
}

// A copy no longer there was set aside: its entry goes. One whose folder
// is not there either (a USB stick or a share not connected) is out of
// reach, not gone: it may be the only one of an EEPROM, so it stops the
// update and stays listed.
TOutcome JudgeMissing(TBupdate& engine, const TListedCopy& copy, const std::string& port) {
  if (copy.Entry.empty()) return {};
  if (!CopyFolderIsThere(copy.File)) {
    TOutcome outcome = CopyOutcome(TOutcomeKind::EepromCopyUnreadable, copy.File, port);
    outcome.Detail = "The folder it was saved in is not there (a USB stick or a network share that is not "
                     "connected?). Connect it; if the copy is not needed any more, delete " +
                     copy.Entry + " instead.";
    return outcome;
  }
  if (UnlistCopy(copy.Entry)) TellEeprom(engine, "EEPROM copy no longer there, taken off the list: " + copy.File);
  return {};
}

// Takes a confirmed copy, or one no longer there, off the disk and the
// list; returns what stops the update for a copy in the way, else Ok.
TOutcome Judge(TBupdate& engine, const std::vector<std::uint8_t>& held, const TListedCopy& copy,
               const std::string& port) {
  if (CopyIsGone(copy.File)) return JudgeMissing(engine, copy, port);
  const TEepromFileResult loaded = LoadEepromFile(copy.File, LargestEeprom);
  if (!loaded.Ok()) {
    TOutcome outcome = CopyOutcome(TOutcomeKind::EepromCopyUnreadable, copy.File, port);
    outcome.Detail = Why(loaded.Message);
    return outcome;
  }
  const TMatch match = MatchOf(held, loaded);
  if (match == TMatch::PartOf) return CopyOutcome(TOutcomeKind::EepromCopyWaiting, copy.File, port);
  if (match == TMatch::Same && RemoveConfirmedCopy(copy.File)) {
    if (!copy.Entry.empty()) UnlistCopy(copy.Entry);
    TellEeprom(engine, "EEPROM copy confirmed and removed: " + copy.File);
  }
  return {};
}
}  // namespace

TOutcome CheckWaitingCopies(TBupdate& engine, const std::vector<std::uint8_t>& held, const std::string& stem,
                            const TUpdateOptions& options) {
  if (options.CopyIndex.empty()) return UnlistedOutcome(0, {});
  std::vector<TListedCopy> copies;
  try {
    copies = WaitingCopiesOnPort(options.CopyIndex, stem, options.Port);
  } catch (const std::filesystem::filesystem_error& error) {
    return UnlistedOutcome(error.code().value(), Utf8FromPath(error.path1()));
  } catch (const std::system_error& error) {
    return UnlistedOutcome(error.code().value(), options.CopyIndex);
  }
  // Every copy is judged, so that each one confirmed goes; the newest in
  // the way is named.
  TOutcome stop;
  for (const TListedCopy& copy : copies) {
    TOutcome judged = Judge(engine, held, copy, options.Port);
    if (stop.Ok()) stop = std::move(judged);
  }
  return stop;
}
