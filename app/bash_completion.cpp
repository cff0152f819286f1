/*
 * Builds a bash script as one string: the head of the function _clc, three local arrays filled
 * from the program's own tables, a fixed body that picks matches out of them, and the line that
 * registers the function. The array names are an agreement between bashCompletionScript and
 * completionLogic, which reads them as options, forms and acronyms; a rename has to be made in
 * both. Every array word passes through quoted, so bash takes it literally.
 */
#include "app/bash_completion.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "catalogue/catalogue.h"

namespace clc {

namespace {

// One word, quoted for bash whatever it holds.
std::string quoted(std::string_view word) {
    std::string text = "'";
    for (const char c : word) {
        // Nothing can be escaped inside bash's single quotes, so an apostrophe closes the quotes,
        // stands escaped on its own and opens them again: it's becomes 'it'\''s'.
        if (c == '\'') {
            text += "'\\''";
        } else {
            text += c;
        }
    }
    text += '\'';
    return text;
}

// A bash array's assignment, eight words a line.
template <typename Words>
std::string arrayOf(std::string_view name, const Words& words) {
    // "local" is valid only inside a function, so this text has to land between the head of _clc
    // and its closing brace.
    std::string text = "    local -a " + std::string(name) + "=(";
    std::size_t count = 0;
    for (const auto& word : words) {
        // The separator goes before a word, never after the last. With count at 8 the ninth word
        // starts a new line; the newline is mere blank space to bash within the parentheses.
        if (count > 0) text += count % 8 == 0 ? "\n        " : " ";
        text += quoted(word);
        ++count;
    }
    text += ")\n";
    return text;
}

// Each acronym once (five of them name two entries each), in the
// catalogue's order.
std::vector<std::string_view> acronyms() {
    std::vector<std::string_view> found;
    for (std::size_t index = 0; index < catalogue::size(); ++index) {
        const std::string_view acronym = catalogue::at(index).acronym;
        // The comparison is exact, so spellings that differ only in case both stay; the script's
        // own "seen" table deals with those when it matches without regard to case. The linear
        // search keeps the order of first appearance, which a sort would lose.
        if (std::find(found.begin(), found.end(), acronym) == found.end()) {
            found.push_back(acronym);
        }
    }
    return found;
}

// The function's body after the arrays. bash splits "--colours=pc" into
// three words at the '=' (COMP_WORDBREAKS), unless the user took '=' out of
// them: both are answered.
constexpr std::string_view completionLogic =
    R"(    local cur=${COMP_WORDS[COMP_CWORD]} prev= before= word i
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    ((COMP_CWORD > 1)) && before=${COMP_WORDS[COMP_CWORD - 2]}
    COMPREPLY=()

    # Options until "--"; after it, every word is a word to look up.
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && break
    done
    if ((i == COMP_CWORD)); then
        # The colour form: after "--colours=" split at '=', as the word
        # after "--colours", or in "--colours=FORM" taken as one word.
        local formPrefix= formWord= form=yes
        if [[ $cur == = && $prev == --col* ]]; then
            formWord=
        elif [[ $prev == = && $before == --col* ]] ||
            [[ $prev == --col* && $prev != *=* ]]; then
            formWord=$cur
        elif [[ $cur == --col*=* ]]; then
            formPrefix=${cur%%=*}=
            formWord=${cur#*=}
        else
            form=
        fi
        if [[ $form ]]; then
            for word in "${forms[@]}"; do
                [[ $word == "$formWord"* ]] && COMPREPLY+=("$formPrefix$word")
            done
            return 0
        fi
        if [[ $cur == -* ]]; then
            for word in "${options[@]}"; do
                [[ $word == "$cur"* ]] && COMPREPLY+=("$word")
            done
            # An option that takes a value is followed by it, not by a blank.
            if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == *= ]]; then
                compopt -o nospace 2>/dev/null
            fi
            return 0
        fi
    fi

    # An acronym as the catalogue spells it; where none begins with the word
    # so, one that does when case does not matter, as for the look-up,
    # written as the word was typed and then as the catalogue goes on:
    # readline would cut the word down to what the spellings share.
    for word in "${acronyms[@]}"; do
        [[ $word == "$cur"* ]] && COMPREPLY+=("$word")
    done
    if ((${#COMPREPLY[@]} == 0)); then
        local folded=${cur,,}
        local -A seen=()
        for word in "${acronyms[@]}"; do
            [[ ${word,,} == "$folded"* ]] || continue
            word=$cur${word:${#cur}}
            [[ ${seen[$word]-} ]] || COMPREPLY+=("$word")
            seen[$word]=1
        done
    fi
    return 0
}
)";

}  // namespace

std::string bashCompletionScript() {
    std::string script =
        "# bash completion of clc: its options, the colour forms of --colours, and\n"
        "# the catalogue's acronyms as the words to look up. Written from the\n"
        "# program's own catalogue and options when clc was built.\n"
        "\n"
        "_clc() {\n";
    // The arrays come before the logic because bash runs the body from top to bottom and the logic
    // reads them. The brace opened in the head is closed at the end of completionLogic, so the
    // "complete" line after it runs when the script is read, not when the function is called.
    script += arrayOf("options", optionWords());
    script += arrayOf("forms", colourFormList());
    script += arrayOf("acronyms", acronyms());
    script += completionLogic;
    script += "complete -F _clc clc\n";
    return script;
}

}  // namespace clc
