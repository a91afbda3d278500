#include "engine/RegexLiteral.h"

#include "engine/RegexSyntax.h"

namespace tess {

using namespace regexsyntax;

QByteArray RequiredLiteral(QByteArrayView p)
{
    // Extended mode takes blanks and comments out: the bytes are not the text.
    if (SetsExtendedMode(p))
        return {};
    QByteArray best, run;
    auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    qsizetype i = 0;
    while (i < p.size()) {
        const char c = p[i];
        int byte = -1;    // a literal byte
        bool zeroWidth = false;
        qsizetype next = i + 1;
        if (c == '|') {
            return {}; // a top-level alternative needs none of the others' bytes
        } else if (c == '\\') {
            if (i + 1 >= p.size())
                return {};
            const char e = p[i + 1];
            byte = EscapedByte(p, i, &next);
            if (byte >= 0) {
                // a literal byte
            } else if (e == 'b' || e == 'B' || e == 'A' || e == 'z' || e == 'Z' || e == 'G' || e == 'K') {
                zeroWidth = true;
            } else if (e == 'Q') {
                endRun();
                return best; // quoted text: stop looking
            } else {
                // A class of bytes, a reference, \K or an escape not followed here.
                endRun();
                // \x{..}, \o{..}, \p{..}, \g{..}, \k<..> carry more than their letter.
                if (next < p.size() && (p[next] == '{' || p[next] == '<' || p[next] == '\''))
                    return best;
                i = next;
                continue;
            }
        } else if (c == '[') {
            next = ClassEnd(p, i);
            if (next < 0)
                return {};
            ++next;
        } else if (c == '(') {
            next = GroupEnd(p, i);
            if (next < 0)
                return {};
            ++next;
        } else if (c == '^' || c == '$') {
            zeroWidth = true;
        } else if (c == '.' || c == ')' || c == '*' || c == '+' || c == '?') {
            // (a quantifier here follows nothing: leave it to the compiler)
        } else {
            byte = uchar(c);
        }

        // A quantifier after the item.
        int least = 1;
        qsizetype quantifier = 0;
        if (next < p.size()) {
            if (p[next] == '*' || p[next] == '?') {
                least = 0;
                quantifier = 1;
            } else if (p[next] == '+') {
                quantifier = 1;
            } else if (p[next] == '{') {
                quantifier = BraceQuantifier(p, next, &least);
            }
        }
        if (quantifier > 0) {
            next += quantifier;
            if (next < p.size() && (p[next] == '?' || p[next] == '+'))
                ++next; // lazy or possessive
        }

        if (zeroWidth && quantifier == 0) {
            // Takes no bytes: the run goes on across it.
        } else if (byte >= 0 && least >= 1) {
            run.append(char(byte));
            if (quantifier > 0)
                endRun(); // repeated: what follows is not next to it for sure
        } else {
            endRun();
        }
        i = next;
    }
    endRun();
    return best;
}

} // namespace tess
