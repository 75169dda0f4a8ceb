/*
 * Converts between XML property-list text and a ValueMap. Reading runs in two stages: pugixml
 * builds a node tree, then Reader walks it recursively and checks the structure strictly, so one
 * fault rejects the whole document. Writing goes the other way: Writer appends indented text to a
 * single string, which is handed on only if the whole tree fitted. Both directions count depth
 * from 1 at the root dictionary and share kMaxDepth, so the nesting of anything written is also
 * accepted on reading.
 */
#include "platform/storage/PropertyList.hpp"

#include <cmath>
#include <pugixml.hpp>

#include "platform/core/Log.hpp"
#include "platform/storage/FileUtils.hpp"

namespace lumi {

namespace {

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

// Reads one document; the first fault found is the one reported.
class Reader {
  public:
    // Set by fail() and meaningful only after document() has returned false.
    std::string error;

    // Accepts exactly one <plist> root holding exactly one <dict>. On failure `out` may already
    // hold some entries, so the caller has to discard it.
    bool document(const pugi::xml_document& doc, ValueMap& out) {
        pugi::xml_node root;
        for (pugi::xml_node child : doc.children()) {
            if (child.type() == pugi::node_element) {
                if (root) return fail("more than one root element");
                root = child;
            } else if (!skippable(child)) {
                return fail("text outside the root element");
            }
        }
        if (!root) return fail("no root element");
        if (std::string_view(root.name()) != "plist")
            return fail("the root element is not <plist>");
        pugi::xml_node dict;
        for (pugi::xml_node child : root.children()) {
            if (child.type() == pugi::node_element) {
                if (dict) return fail("<plist> holds more than one value");
                dict = child;
            } else if (!skippable(child)) {
                return fail("text inside <plist>");
            }
        }
        if (!dict || std::string_view(dict.name()) != "dict")
            return fail("the root value is not a <dict>");
        return readDict(dict, 1, out);
    }

  private:
    // Returns false so that a caller can report and leave in one statement. The false then passes
    // up through the recursion with the message unchanged.
    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    // Tells layout between elements from stray content. The parser is asked to keep
    // whitespace-only text, so indentation shows up as nodes and must be let through here. CDATA
    // is not on the list, so even a blank CDATA section between elements counts as text.
    static bool skippable(pugi::xml_node node) {
        return (node.type() == pugi::node_pcdata && isBlank(node.value())) ||
               node.type() == pugi::node_comment || node.type() == pugi::node_pi ||
               node.type() == pugi::node_declaration || node.type() == pugi::node_doctype;
    }

    bool readText(pugi::xml_node element, std::string& out) {
        out.clear();
        for (pugi::xml_node child : element.children()) {
            // Text can arrive in several nodes: "a<![CDATA[b]]>c" is three, joined here to "abc".
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                out += child.value();
            else if (child.type() == pugi::node_element)
                return fail(std::string("element <") + child.name() + "> inside <" +
                            element.name() + ">");
        }
        return true;
    }

    // `depth` is that of this dictionary itself. The check at the top bounds the recursion, so
    // deeply nested input ends in an error and not in an exhausted stack.
    bool readDict(pugi::xml_node element, int depth, ValueMap& out) {
        if (depth > PropertyList::kMaxDepth) return fail("nested too deep");
        std::string key;
        // Children must alternate between <key> and a value; this flag says which one is due. An
        // element other than <key> in key position, two keys in a row and a key at the end are all
        // faults.
        bool haveKey = false;
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) {
                if (!skippable(child)) return fail("text inside <dict>");
                continue;
            }
            std::string_view name = child.name();
            if (!haveKey) {
                if (name != "key")
                    return fail(std::string("<").append(name).append("> where <key> belongs"));
                if (!readText(child, key)) return false;
                haveKey = true;
                continue;
            }
            if (name == "key") return fail("key \"" + key + "\" has no value");
            Value value;
            if (!readValue(child, depth, value)) return false;
            // For a duplicate key the last value wins. `key` is moved from here, which is fine
            // because readText() clears it before the next key is read.
            out.insert_or_assign(std::move(key), std::move(value));
            haveKey = false;
        }
        if (haveKey) return fail("key \"" + key + "\" has no value");
        return true;
    }

    // Follows the same depth rule as readDict(), but takes values one after another without keys.
    // An empty array is valid.
    bool readArray(pugi::xml_node element, int depth, ValueVector& out) {
        if (depth > PropertyList::kMaxDepth) return fail("nested too deep");
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) {
                if (!skippable(child)) return fail("text inside <array>");
                continue;
            }
            Value value;
            if (!readValue(child, depth, value)) return false;
            out.push_back(std::move(value));
        }
        return true;
    }

    // `depth` is that of the container holding `element`.
    bool readValue(pugi::xml_node element, int depth, Value& out) {
        std::string_view name = element.name();
        if (name == "dict") {
            ValueMap dict;
            if (!readDict(element, depth + 1, dict)) return false;
            out = Value(std::move(dict));
            return true;
        }
        if (name == "array") {
            ValueVector array;
            if (!readArray(element, depth + 1, array)) return false;
            out = Value(std::move(array));
            return true;
        }
        if (name == "true" || name == "false") {
            std::string text;
            if (!readText(element, text)) return false;
            // "<true></true>" and blanks between the tags are accepted, but any other content is a
            // fault.
            if (!isBlank(text)) return fail("text inside <" + std::string(name) + "/>");
            out = Value(name == "true");
            return true;
        }
        std::string text;
        // A date is kept as a plain string, so toXml() later writes it as <string>, not <date>.
        if (name == "string" || name == "date") {
            if (!readText(element, text)) return false;
            out = Value(std::move(text));
            return true;
        }
        if (name == "data") {
            if (!readText(element, text)) return false;
            // Encoded data is often wrapped and indented over several lines. Removing the blanks
            // leaves one unbroken run, still encoded; like a date, it becomes a string value.
            std::erase_if(text,
                          [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            out = Value(std::move(text));
            return true;
        }
        if (name == "integer") {
            if (!readText(element, text)) return false;
            // The text must be a number from end to end and fit 64 bits. "12px" or a value past
            // the int64_t range rejects the document instead of being cut or clamped.
            auto v = parseInteger(text);
            if (!v) return fail("bad <integer> \"" + text + "\"");
            out = Value(*v);
            return true;
        }
        if (name == "real") {
            if (!readText(element, text)) return false;
            // The leading '+' of "+infinity", as realText() writes it, is stripped inside
            // parseReal().
            auto v = parseReal(text);
            if (!v) return fail("bad <real> \"" + text + "\"");
            out = Value(*v);
            return true;
        }
        return fail("unknown element <" + std::string(name) + ">");
    }
};

// Gives either a complete dictionary or nullopt with `error` filled in; entries read before a
// fault are dropped with the local map.
std::optional<ValueMap> parse(const void* data, size_t size, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) {
        error = std::string("not XML (") + parsed.description() + " at offset " +
                std::to_string(parsed.offset) + ")";
        return std::nullopt;
    }
    Reader reader;
    ValueMap out;
    if (!reader.document(doc, out)) {
        error = reader.error;
        return std::nullopt;
    }
    return out;
}

// Quotes need no escape because the text only ever goes between tags, never into an attribute. The
// cast to unsigned char matters: where char is signed, the bytes of non-ASCII UTF-8 text are
// negative and would be taken for control characters. A carriage return comes out as "&#13;".
void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                // A raw carriage return would read back as a newline.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
                    out += "&#" + std::to_string(static_cast<int>(c)) + ';';
                else
                    out += c;
        }
    }
}

// Non-finite values get fixed spellings here; formatReal() would write infinity as "inf".
std::string realText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "+infinity" : "-infinity";
    return formatReal(v);
}

class Writer {
  public:
    // Grows as the tree is walked. After a false result it holds a cut-off document.
    std::string out;

    // `depth` counts this dictionary, so its own tags are indented by depth - 1 tabs and its
    // entries by depth. The root, at depth 1, starts in the first column with its keys one tab in.
    bool dict(const ValueMap& map, int depth) {
        if (depth > PropertyList::kMaxDepth) return false;
        bool any = false;
        for (const auto& [key, value] : map)
            any = any || !value.isNull();
        // Nulls are not written, so a map holding nothing but nulls takes the short form, just
        // like an empty one.
        if (!any) {
            line(depth - 1, "<dict/>");
            return true;
        }
        line(depth - 1, "<dict>");
        for (const auto& [key, value] : map) {
            // Skipped before the key is written; a <key> without a value would be refused by
            // readDict().
            if (value.isNull()) continue;
            indent(depth);
            out += "<key>";
            appendEscaped(out, key);
            out += "</key>\n";
            if (!item(value, depth)) return false;
        }
        line(depth - 1, "</dict>");
        return true;
    }

  private:
    void indent(int level) { out.append(static_cast<size_t>(level), '\t'); }

    void line(int level, std::string_view text) {
        indent(level);
        out += text;
        out += '\n';
    }

    void simple(int level, std::string_view tag, std::string_view text) {
        indent(level);
        out += '<';
        out += tag;
        out += '>';
        appendEscaped(out, text);
        out += "</";
        out += tag;
        out += ">\n";
    }

    // `depth` is that of the container holding `value`.
    bool item(const Value& value, int depth) {
        switch (value.getType()) {
            case Value::Type::Null:
                return true;
            case Value::Type::Boolean:
                line(depth, value.asBool() ? "<true/>" : "<false/>");
                return true;
            case Value::Type::Integer:
                // asString() gives the exact decimal digits, where a detour through double would
                // round integers beyond 2^53.
                simple(depth, "integer", value.asString());
                return true;
            case Value::Type::Real:
                // The tag carries the type: 5.0 is written as "<real>5</real>" and reads back as a
                // real, not an integer.
                simple(depth, "real", realText(value.asDouble()));
                return true;
            case Value::Type::String:
                simple(depth, "string", value.asString());
                return true;
            case Value::Type::Map:
                return dict(value.asValueMap(), depth + 1);
            case Value::Type::Vector:
                return array(value.asValueVector(), depth + 1);
        }
        return true;
    }

    // Skipped nulls close the gap in an array: 1, null, 2 reads back as two elements, so the index
    // of the last one changes from 2 to 1.
    bool array(const ValueVector& vector, int depth) {
        if (depth > PropertyList::kMaxDepth) return false;
        bool any = false;
        for (const auto& value : vector)
            any = any || !value.isNull();
        if (!any) {
            line(depth - 1, "<array/>");
            return true;
        }
        line(depth - 1, "<array>");
        for (const auto& value : vector)
            if (!item(value, depth)) return false;
        line(depth - 1, "</array>");
        return true;
    }
};

}  // namespace

ValueMap PropertyList::readDictionary(const std::string& nameOrPath) {
    auto& files = FileUtils::instance();
    // A file that does not exist gives an empty dictionary without a log line, so callers can read
    // optional files freely.
    if (!files.isFileExist(nameOrPath)) return {};
    // The resolved path serves only the log messages; the data is fetched by the name the caller
    // gave.
    std::string path = files.fullPathForFilename(nameOrPath);
    if (path.empty()) path = nameOrPath;  // an asset its pack keeps in no file
    auto data = files.getDataFromFile(nameOrPath);
    if (!data) {
        log("plist", "cannot read " + files.displayName(path));
        return {};
    }
    std::string error;
    auto dict = parse(data->data(), data->size(), error);
    if (!dict) {
        log("plist", "cannot read " + files.displayName(path) + ": " + error);
        return {};
    }
    // Moves the map out of the optional, which would otherwise mean a deep copy of the whole tree.
    return std::move(*dict);
}

ValueMap PropertyList::readDictionaryFromString(std::string_view text) {
    std::string error;
    auto dict = parse(text.data(), text.size(), error);
    if (!dict) {
        log("plist", "cannot read property-list text: " + error);
        return {};
    }
    return std::move(*dict);
}

// Even an empty dictionary yields the header and "<dict/>", so an empty result can only mean that
// the nesting limit was passed. writeDictionary() relies on this.
std::string PropertyList::toXml(const ValueMap& dict) {
    Writer writer;
    writer.out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // Drops the partial text instead of returning a document with unclosed tags.
    if (!writer.dict(dict, 1)) return {};
    writer.out += "</plist>\n";
    // `out` is a member of a local object, so without the explicit move it would be copied.
    return std::move(writer.out);
}

bool PropertyList::writeDictionary(const ValueMap& dict, const std::string& path) {
    auto& files = FileUtils::instance();
    std::string xml = toXml(dict);
    // Checked before any write, so a dictionary that nests too deep leaves an existing file
    // untouched.
    if (xml.empty()) {
        log("plist", "not written, nested deeper than " + std::to_string(kMaxDepth) + ": " +
                         files.displayName(files.writablePathFor(path)));
        return false;
    }
    return files.writeStringToFile(path, xml);
}

}  // namespace lumi
