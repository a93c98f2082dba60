#include "run/optionParser.h"

#include <cstdio>
#include <string_view>

namespace brantle {

namespace {

// The long option that name is, or with abbreviations the one it uniquely
// begins; null otherwise (ambiguous tells why).
const optionSpec* findLong(std::span<const optionSpec> options, std::string_view name, bool abbreviations,
                           bool& ambiguous) {
    ambiguous = false;
    const optionSpec* found = nullptr;
    for (const optionSpec& spec : options) {
        if (!spec.name) continue;
        const std::string_view full = spec.name;
        if (full == name) return &spec;
        if (abbreviations && full.substr(0, name.size()) == name) {
            ambiguous = found != nullptr;
            found = &spec;
        }
    }
    return ambiguous ? nullptr : found;
}

const optionSpec* findShort(std::span<const optionSpec> options, char letter) {
    for (const optionSpec& spec : options)
        if (spec.letter != 0 && spec.letter == letter) return &spec;
    return nullptr;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Reads the options of one argument from argv[i] on; moves i past a value
// taken from the next argument. False after setting parsed.error.
class argumentReader {
public:
    argumentReader(int argc, const char* const* argv, std::span<const optionSpec> options, const optionSyntax& syntax,
                   parsedCommandLine& parsed)
        : argc_(argc), argv_(argv), options_(options), syntax_(syntax), parsed_(parsed) {}

    bool readLong(int& i) {
        const std::string_view arg = argv_[i];
        const size_t eq = syntax_.attachedValues ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(2, eq == std::string_view::npos ? eq : eq - 2);
        bool ambiguous = false;
        const optionSpec* spec = findLong(options_, name, syntax_.abbreviations, ambiguous);
        if (!spec) return fail((ambiguous ? "ambiguous option " : "unknown option ") + quoted(arg.substr(0, eq)));
        const std::string spelling = std::string("--") + spec->name;
        if (eq != std::string_view::npos) {
            if (spec->value == optionValue::none) return fail("option " + quoted(spelling) + " takes no value");
            return use(*spec, spelling, arg.substr(eq + 1));
        }
        return useAlone(*spec, spelling, i);
    }

    bool readShort(int& i) {
        const std::string_view arg = argv_[i];
        if (!syntax_.bundling && !syntax_.attachedValues && arg.size() > 2)
            return fail("unknown option " + quoted(arg));
        for (size_t k = 1; k < arg.size(); ++k) {
            const optionSpec* spec = findShort(options_, arg[k]);
            const std::string spelling = {'-', arg[k]};
            if (!spec) return fail("unknown option " + quoted(spelling));
            const bool last = k + 1 == arg.size();
            if (last) return useAlone(*spec, spelling, i);
            if (spec->value != optionValue::none) return use(*spec, spelling, arg.substr(k + 1));
            if (!syntax_.bundling) return fail("option " + quoted(spelling) + " takes no value");
            parsed_.options.push_back({spec->id, spelling});
        }
        return true;
    }

private:
    bool fail(const std::string& message) {
        parsed_.error = message;
        return false;
    }

    bool use(const optionSpec& spec, const std::string& spelling, std::string_view value) {
        parsed_.options.push_back({spec.id, spelling, true, std::string(value)});
        return true;
    }

    // The option ends its argument: a required value is the next one.
    bool useAlone(const optionSpec& spec, const std::string& spelling, int& i) {
        if (spec.value != optionValue::required) {
            parsed_.options.push_back({spec.id, spelling});
            return true;
        }
        if (i + 1 < argc_) return use(spec, spelling, argv_[++i]);
        if (!spec.ownMissingMessage) return fail("option " + quoted(spelling) + " needs a value");
        parsed_.options.push_back({spec.id, spelling});
        return true;
    }

    int argc_;
    const char* const* argv_;
    std::span<const optionSpec> options_;
    const optionSyntax& syntax_;
    parsedCommandLine& parsed_;
};

}  // namespace

parsedCommandLine parseCommandLine(int argc, const char* const* argv, std::span<const optionSpec> options,
                                   const optionSyntax& syntax) {
    parsedCommandLine parsed;
    argumentReader reader(argc, argv, options, syntax, parsed);
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // "-" alone names standard input; "--" ends the options.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.operands.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (!(arg[1] == '-' ? reader.readLong(i) : reader.readShort(i))) {
            break;
        }
    }
    return parsed;
}

int reportUsageError(const char* program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, message.c_str(), program);
    return 1;
}

}  // namespace brantle
