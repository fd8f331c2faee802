#include "mapview/mapdialogs.h"

#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "platform/kit/dialogres.h"
#include "platform/kit/kit.h"
#include "platform/runtime/fixedcol.h"
#include "resources/dialogs.h"
#include "resources/dialogwait.h"
#include "results/foottables.h"

namespace trx {

namespace {

// "min =" or "max =", the value in F6.2 (F6.3 with the three-decimal form) and the
// metric's unit: 16 characters.
std::string rangeText(const std::string& label, double value, bool threeDecimals, int metric) {
  const std::string form = "('" + label + (threeDecimals ? "', F6.3, A)" : "', F6.2, A)");
  return fixedcol::formatText(form, {value, std::string(trx::metric(metric).unit)});
}

// A title cut to its width; a cut inside a character of several bytes would leave
// half of it in the settings file, so the cut goes back to the character's start.
std::string titleOfField(const std::string& text) { return text.substr(0, kit::fitBytes(text, TITLEWIDTH)); }

}  // namespace

std::string levelsForm(double valmax) { return valmax > double(0.1f) ? "(f11.2)" : "(f11.3)"; }

void levelsDialog() {
  MapState& S = mapState();
  const MapTables& M = mapTables();
  kit::WDialogLoad(resources::kLevelsDialog);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  const std::string form = levelsForm(M.VALMAX);
  const bool threeDecimals = form == "(f11.3)";
  for (int i = 0; i < NLEVELS; ++i) kit::WDialogPutReal(resources::kLevel1 + i, S.CURLEV[static_cast<std::size_t>(i)], form);
  kit::WDialogPutString(resources::kLevelsMinText, rangeText("min =", M.VALMIN, threeDecimals, S.IMETRIC));
  kit::WDialogPutString(resources::kLevelsMaxText, rangeText("max =", M.VALMAX, threeDecimals, S.IMETRIC));

  if (waitDialogAnswer() == resources::kLevelsDone) {
    // A field without a number keeps the level it held.
    for (int i = 0; i < NLEVELS; ++i) kit::WDialogGetReal(resources::kLevel1 + i, S.CURLEV[static_cast<std::size_t>(i)]);
    // The levels stay in the order typed: the count runs to the highest positive one.
    for (int i = NLEVELS; i >= 1; --i)
      if (S.CURLEV[static_cast<std::size_t>(i - 1)] > 0.0f) {
        S.NLEV = i;
        break;
      }
    Levels& L = footTables().LEVELS;
    for (int i = 1; i <= NLEVELS; ++i) L(i, S.IMETRIC) = S.CURLEV[static_cast<std::size_t>(i - 1)];
  }
  kit::WDialogHide();
  // Dismissed or not, the contours are traced again.
  metricSetupContourStep();
}

bool titlesDialog() {
  MapState& S = mapState();
  kit::WDialogLoad(resources::kTitlesDialog);
  for (int i = 0; i < TITLELINES; ++i) kit::WDialogPutString(resources::kTitleLine1 + i, S.TITLES[static_cast<std::size_t>(i)]);
  kit::WDialogShow(-1, -1, resources::kTitleLine1, kit::SemiModeless);

  // Enter accepts the titles, by the dialog's button or by the key itself.
  const bool accepted = waitDialogAnswer(EnterKey::Ends) == kit::IdOk;
  kit::WDialogHide();
  if (!accepted) return false;
  for (int i = 0; i < TITLELINES; ++i) {
    std::string text;
    kit::WDialogGetString(resources::kTitleLine1 + i, text);
    auto& title = S.TITLES[static_cast<std::size_t>(i)];
    title = fixedcol::trimRight(titleOfField(text));
    S.TITLELEN[static_cast<std::size_t>(i)] = static_cast<int>(title.size());
  }
  return true;
}

}  // namespace trx
