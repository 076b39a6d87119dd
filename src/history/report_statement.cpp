// What a statement says about itself in every form but the CSV (whose columns are a contract):
// its parties, number and period in words, what a night row's date means, which sum is billed.
#include "core/formats.h"
#include "core/minute_of_day.h"
#include "history/report_formats.h"

namespace history {

namespace {

const char* const kMonthsNominative[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                         "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};

std::string two(int v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); }

std::string dateText(uchet::CalendarDate date) { return uchet::boardFormats().dateText(date); }

std::string digits(uchet::CalendarDate d) { return std::to_string(d.year) + two(d.month) + two(d.day); }

std::string moneyText(const Hundredths& h) { return groupedText(hundredthsText(h, ',')); }

}  // namespace

const char* monthName(int month) { return kMonthsNominative[month - 1]; }

std::vector<std::pair<const char*, std::string>> partyFacts(const StatementParties& parties) {
    using S = StatementTexts;
    std::vector<std::pair<const char*, std::string>> facts;
    for (const auto& [name, value] :
         {std::pair{S::kExecutor, &parties.executor}, std::pair{S::kCustomer, &parties.customer},
          std::pair{S::kBasis, &parties.basis}, std::pair{S::kVat, &parties.vat}})
        if (!value->empty()) facts.emplace_back(name, *value);
    return facts;
}

std::string documentNumber(const Report& report) {
    if (!report.parties.number.empty()) return report.parties.number;
    const auto& t = report.made.time;
    return digits(report.request.firstDay) + "-" + digits(report.request.lastDay) + "/" + digits(report.made.date) +
           "-" + two(t.hour) + two(t.minute);
}

std::string periodInWords(const HistoryRequest& request) {
    const uchet::CalendarDate& first = request.firstDay;
    const uchet::CalendarDate& last = request.lastDay;
    const bool wholeMonths = first.day == 1 && last.day == uchet::CalendarDate::daysInMonth(last.year, last.month);
    if (wholeMonths && first.year == last.year && first.month == 1 && last.month == 12)
        return "за " + std::to_string(first.year) + " г.";
    if (wholeMonths && first.year == last.year && first.month == last.month)
        return std::string("за ") + monthName(first.month) + " " + std::to_string(first.year) + " г.";
    if (wholeMonths)
        return std::string("за ") + monthName(first.month) +
               (first.year == last.year ? "" : " " + std::to_string(first.year) + " г.") + " — " +
               monthName(last.month) + " " + std::to_string(last.year) + " г.";
    return "за период с " + dateText(first) + " по " + dateText(last);
}

ShiftBounds shiftBounds(const HistoryRequest& request) {
    const ShiftHours& shift = request.shift;
    const auto at = [](uchet::CalendarDate date, const std::string& hhmm) {
        return uchet::LocalDateTime{date,
                                    {(hhmm[0] - '0') * 10 + (hhmm[1] - '0'), (hhmm[3] - '0') * 10 + (hhmm[4] - '0'), 0,
                                     0}};
    };
    return {at(shift.overnight() ? request.firstDay.addDays(-1) : request.firstDay, shift.fromText),
            at(request.lastDay, shift.toText)};
}

std::string shiftBoundsText(const HistoryRequest& request) {
    const ShiftBounds bounds = shiftBounds(request);
    return "с " + minuteDateTimeText(bounds.from) + " по " + minuteDateTimeText(bounds.to);
}

std::string rowDateNote(const HistoryRequest& request) {
    const ShiftHours& shift = request.shift;
    if (!shift.overnight()) return {};
    const uchet::CalendarDate day = request.firstDay;
    return "Дата строки — день, которым ночная смена заканчивается: смена " + dateText(day) + " — с " +
           dateText(day.addDays(-1)) + " " + shift.fromText + " по " + dateText(day) + " " + shift.toText +
           ". Ведомость охватывает ночи " + shiftBoundsText(request) + ".";
}

std::string minuteDateTimeText(const uchet::LocalDateTime& at) {
    return dateText(at.date) + " " + uchet::minuteText(uchet::minuteOfDay(at.time));
}

std::string billedSentence(const LineReport& line) {
    const Hundredths& billed = line.totals[stats::Figure::Payable].money;
    const Hundredths& rows = line.products.sum.payableHundredths;
    const Hundredths difference = line.productsDifference().payableHundredths;
    std::string text =
        "К оплате — " + moneyText(billed) + " руб.: итог линии по сменам, сумма цифр табло смена за сменой. ";
    if (difference.digits() == "0")
        return text + "Сумма строк по продукции (упаковки × тариф) та же: " + moneyText(rows) + " руб.";
    return text + "Сумма строк по продукции (упаковки × тариф) — " + moneyText(rows) +
           " руб.: табло отсекает сумму каждой смены до копейки отдельно, а строка по продукции отсекается один "
           "раз, поэтому итог по сменам " +
           (difference.negative() ? "меньше" : "больше") + " на " +
           moneyText(difference.negative() ? negated(difference) : difference) +
           " руб. Это округление, не недоплата и не переплата.";
}

std::string tarifText(const ProductRow& row) {
    if (row.source == TarifSource::None) return {};
    std::string text = valueText(row.tarif);
    if (text.find_first_of("Ee") != std::string::npos) return text;  // an absurd tariff's E notation
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return text + ",00";
    if (text.size() - comma < 3) text.append(3 - (text.size() - comma), '0');
    return text;
}

std::string groupedText(const std::string& text) {
    const std::size_t end = std::min(text.find(','), text.size());
    const std::size_t begin = !text.empty() && text.front() == '-' ? 1 : 0;
    std::string out = text.substr(0, begin);
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin && (end - i) % 3 == 0) out += ' ';
        out += text[i];
    }
    return out + text.substr(end);
}

}  // namespace history
