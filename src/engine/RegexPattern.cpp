#include "engine/RegexPattern.h"

#include "engine/ByteSearch.h"
#include "engine/RegexStarts.h"
#include "engine/RegexSyntax.h"
#include "engine/WordBytes.h"

#include <cstring>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace tess {

namespace {

// The word bytes as a class: [\x00-\x08...].
QByteArray WordClass()
{
    QByteArray cls = "[";
    for (int c = 0; c < 256;) {
        if (!IsWordByte((unsigned char)c)) {
            ++c;
            continue;
        }
        int last = c;
        while (last + 1 < 256 && IsWordByte((unsigned char)(last + 1)))
            ++last;
        cls += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
        if (last > c)
            cls += "-\\x" + QByteArray::number(last, 16).rightJustified(2, '0');
        c = last + 1;
    }
    return cls + "]";
}

// Not inside a word on this side: not a word byte on both sides of here.
QByteArray EdgeAssertion()
{
    static const QByteArray cls = WordClass();
    return "(?:(?<!" + cls + ")|(?!" + cls + "))";
}

constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 16 * 1024 * 1024;

} // namespace

QString RegexErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    return length < 0 ? QStringLiteral("error %1").arg(code)
                      : QString::fromLatin1(reinterpret_cast<const char*>(buffer), length);
}

struct TRegexPattern::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;
    bool jit = false;
    // Where the starts of matches are known: the expression compiled to
    // match only where it is tried, and the places to try it.
    pcre2_code* anchored = nullptr;
    bool anchoredJit = false;
    TRegexStarts starts;
    // The literals as looked for: as they are where case matters throughout,
    // else folded.
    QList<QByteArray> needles;
    bool exactNeedles = false;

    ~Impl() { Clear(); }
    void Clear()
    {
        pcre2_match_data_free(data);
        pcre2_match_context_free(context);
        pcre2_jit_stack_free(stack);
        pcre2_code_free(code);
        pcre2_code_free(anchored);
        data = nullptr;
        context = nullptr;
        stack = nullptr;
        code = nullptr;
        anchored = nullptr;
        jit = anchoredJit = false;
        starts = {};
        needles.clear();
        exactNeedles = false;
    }
    // One attempt, at `at` only.
    int MatchAt(QByteArrayView subject, qsizetype at)
    {
        const auto bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
        return anchoredJit ? pcre2_jit_match(anchored, bytes, PCRE2_SIZE(subject.size()), PCRE2_SIZE(at), 0, data,
                                             context)
                           : pcre2_match(anchored, bytes, PCRE2_SIZE(subject.size()), PCRE2_SIZE(at), 0, data, context);
    }
    // The first match at or after start, tried only where one can begin:
    // at the first place that can, then the next, as the library's own
    // search goes from place to place.
    int MatchFromStarts(QByteArrayView subject, qsizetype start);
};

int TRegexPattern::Impl::MatchFromStarts(QByteArrayView subject, qsizetype start)
{
    const qsizetype size = subject.size();
    if (starts.lineEndWidth > 0) {
        const qsizetype width = starts.lineEndWidth;
        for (qsizetype from = start + width; from <= size;) {
            const void* lf = std::memchr(subject.data() + from, '\n', size_t(size - from));
            const qsizetype end = lf ? static_cast<const char*>(lf) - subject.data() : size;
            const int rc = MatchAt(subject, end - width);
            if (rc != PCRE2_ERROR_NOMATCH)
                return rc;
            from = end + 1;
        }
        return PCRE2_ERROR_NOMATCH;
    }
    // The next place of each literal at or after `from`; -1 once there is none.
    constexpr qsizetype kUnknown = -2;
    qsizetype next[4] = {kUnknown, kUnknown, kUnknown, kUnknown};
    const qsizetype count = needles.size();
    Q_ASSERT(count <= qsizetype(std::size(next)));
    for (qsizetype from = start;;) {
        qsizetype nearest = -1;
        for (qsizetype k = 0; k < count; ++k) {
            if (next[k] == kUnknown || (next[k] >= 0 && next[k] < from))
                next[k] = exactNeedles ? FindBytes(subject, needles[k], from)
                                       : FindBytesFolded(subject, needles[k], from);
            if (next[k] >= 0 && (nearest < 0 || next[k] < nearest))
                nearest = next[k];
        }
        if (nearest < 0)
            return PCRE2_ERROR_NOMATCH;
        const int rc = MatchAt(subject, nearest);
        if (rc != PCRE2_ERROR_NOMATCH)
            return rc;
        from = nearest + 1;
    }
}

TRegexPattern::TRegexPattern() : m(std::make_unique<Impl>()) {}
TRegexPattern::~TRegexPattern() = default;

namespace {

pcre2_code* CompileBytes(QByteArrayView pattern, bool caseless, int* code, PCRE2_SIZE* offset, uint32_t extra = 0)
{
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    // Lines end at LF alone, as Perl's do: a CR before it is a byte like any.
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    const uint32_t options =
        PCRE2_MULTILINE | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP | (caseless ? PCRE2_CASELESS : 0) | extra;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), PCRE2_SIZE(pattern.size()),
                                         options, code, offset, context);
    pcre2_compile_context_free(context);
    return compiled;
}

} // namespace

bool TRegexPattern::Compile(QByteArrayView pattern, const Options& options, Error* error)
{
    m->Clear();
    int code = 0;
    PCRE2_SIZE offset = 0;
    // The pattern as written first: its errors name its own offsets.
    m->code = CompileBytes(pattern, options.caseless, &code, &offset);
    if (!m->code) {
        if (error)
            *error = {RegexErrorText(code), qsizetype(offset)};
        return false;
    }
    QByteArray compiled = pattern.toByteArray();
    if (options.wholeWords) {
        const QByteArray edge = EdgeAssertion();
        compiled = edge + "(?:" + compiled + ")" + edge;
        pcre2_code_free(m->code);
        m->code = CompileBytes(compiled, options.caseless, &code, &offset);
        if (!m->code) {
            // Only a pattern that must stand first (a leading verb) gets here.
            if (error)
                *error = {RegexErrorText(code), 0};
            return false;
        }
    }
    m->jit = pcre2_jit_compile(m->code, PCRE2_JIT_COMPLETE) == 0;
    m->data = pcre2_match_data_create_from_pattern(m->code, nullptr);
    m->context = pcre2_match_context_create(nullptr);
    if (m->jit) {
        // Long lines with nested repeats need more than the default stack.
        m->stack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
        pcre2_jit_stack_assign(m->context, nullptr, m->stack);
    }
    // The edges of whole words take no bytes: the starts stay the same.
    m->starts = MatchStarts(pattern);
    if (m->starts.Known())
        m->anchored = CompileBytes(compiled, options.caseless, &code, &offset, PCRE2_ANCHORED);
    if (m->anchored) {
        m->anchoredJit = m->jit && pcre2_jit_compile(m->anchored, PCRE2_JIT_COMPLETE) == 0;
        m->exactNeedles = !options.caseless && !regexsyntax::SetsOption(pattern, 'i');
        for (const QByteArray& literal : std::as_const(m->starts.literals))
            m->needles.append(m->exactNeedles ? literal : FoldAscii(literal));
    } else {
        m->starts = {};
    }
    return true;
}

TRegexPattern::Result TRegexPattern::Match(QByteArrayView subject, qsizetype start, bool notEmptyHere,
                                           QString* failure)
{
    Q_ASSERT(m->code);
    const uint32_t options = notEmptyHere ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    const auto bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
    int rc = 0;
    if (notEmptyHere) {
        // The anchored retry is not in the JIT code compiled for a free search.
        rc = pcre2_match(m->code, bytes, PCRE2_SIZE(subject.size()), PCRE2_SIZE(start), options, m->data, m->context);
    } else if (m->anchored) {
        rc = m->MatchFromStarts(subject, start);
    } else if (m->jit) {
        rc = pcre2_jit_match(m->code, bytes, PCRE2_SIZE(subject.size()), PCRE2_SIZE(start), options, m->data,
                             m->context);
    } else {
        rc = pcre2_match(m->code, bytes, PCRE2_SIZE(subject.size()), PCRE2_SIZE(start), options, m->data, m->context);
    }
    if (rc == PCRE2_ERROR_NOMATCH)
        return Result::NoMatch;
    if (rc < 0) {
        if (failure)
            *failure = RegexErrorText(rc);
        return Result::Failed;
    }
    return Result::Match;
}

qsizetype TRegexPattern::GroupStart(int g) const
{
    if (g < 0 || uint32_t(g) >= pcre2_get_ovector_count(m->data))
        return -1;
    const PCRE2_SIZE value = pcre2_get_ovector_pointer(m->data)[2 * g];
    return value == PCRE2_UNSET ? -1 : qsizetype(value);
}

qsizetype TRegexPattern::GroupEnd(int g) const
{
    if (g < 0 || uint32_t(g) >= pcre2_get_ovector_count(m->data))
        return -1;
    const PCRE2_SIZE value = pcre2_get_ovector_pointer(m->data)[2 * g + 1];
    return value == PCRE2_UNSET ? -1 : qsizetype(value);
}

const TRegexStarts& TRegexPattern::Starts() const
{
    return m->starts;
}

int TRegexPattern::GroupCount() const
{
    uint32_t count = 0;
    pcre2_pattern_info(m->code, PCRE2_INFO_CAPTURECOUNT, &count);
    return int(count);
}

int TRegexPattern::GroupNumber(const QByteArray& name) const
{
    const int number = pcre2_substring_number_from_name(m->code, reinterpret_cast<PCRE2_SPTR>(name.constData()));
    return number < 0 ? -1 : number;
}


} // namespace tess
