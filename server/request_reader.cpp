// server/request_reader.cpp — Debian's http-parser does the HTTP grammar (chunked bodies, Content-Length,
// request smuggling checks); the limits are counted here in its callbacks, as the bytes come.
#include "server/request_reader.h"

#include <http_parser.h>

#include <algorithm>
#include <cctype>

namespace score {
namespace {

// Turns http-parser's callbacks into one HttpRequest at a time. The constructor wires the
// callbacks, feed pushes bytes through them, and they fill request_ and move state_ from Idle
// through Partial to Complete or Refused. A completed request pauses the parser, and next must be
// called before more bytes are taken. A refusal is final: feed and next do nothing after it. The
// parser may hand over a target, header or body in several pieces, so the callbacks append and
// check each limit before or as they grow.
constexpr std::size_t MAX_FIELD_NAME = 32;
constexpr std::size_t MAX_FORWARDED_BYTES = 1024;

} // namespace

struct RequestReader::Parser {
    http_parser parser{};
    http_parser_settings settings{};

    static RequestReader& reader(http_parser* p) { return *static_cast<RequestReader*>(p->data); }

    static int onMessageBegin(http_parser* p) {
        RequestReader& r = reader(p);
        r.state_ = State::Partial;
        return 0;
    }

    static int onUrl(http_parser* p, const char* at, std::size_t length) {
        RequestReader& r = reader(p);
        if (r.request_.method.empty())
            r.request_.method = http_method_str(static_cast<http_method>(p->method));
        // Checked before appending, so the stored target never exceeds the limit; the non-zero
        // result of refuse stops the parser.
        if (r.request_.target.size() + length > r.limits_.maxTargetBytes)
            return r.refuse(413, "request too long (request line)");
        r.request_.target.append(at, length);
        return 0;
    }

    static int countHeaderBytes(RequestReader& r, std::size_t length) {
        r.headerBytes_ += length;
        if (r.headerBytes_ > r.limits_.maxHeaderBytes) return r.refuse(431, "headers too large");
        return 0;
    }

    static int onHeaderField(http_parser* p, const char* at, std::size_t length) {
        RequestReader& r = reader(p);
        // A name piece that follows a value, or comes before any header was counted, starts a new
        // header; otherwise it continues the current name. For "Exp" then "ect" only the first
        // piece counts a header, and field_ ends as "expect".
        if (r.inValue_ || r.headerCount_ == 0) {
            if (++r.headerCount_ > r.limits_.maxHeaderCount) return r.refuse(431, "too many headers");
            r.inValue_ = false;
            r.field_.clear();
        }
        // Keeps at most MAX_FIELD_NAME + 1 = 33 characters, enough to tell an overlong name from
        // the short ones compared below. The full length is still charged to the header bytes.
        for (std::size_t i = 0; i < length && r.field_.size() <= MAX_FIELD_NAME; ++i)
            r.field_ += static_cast<char>(std::tolower(static_cast<unsigned char>(at[i])));
        return countHeaderBytes(r, length);
    }

    static int onHeaderValue(http_parser* p, const char* at, std::size_t length) {
        RequestReader& r = reader(p);
        const bool first = !r.inValue_;
        r.inValue_ = true;
        if (r.field_ == "x-forwarded-for") {
            std::string& text = r.request_.forwardedFor;
            // Only the first piece of a further header gets a comma; later pieces of the same
            // value join on directly.
            if (first && !text.empty()) text += ',';
            if (text.size() + length > MAX_FORWARDED_BYTES) return r.refuse(431, "X-Forwarded-For too long");
            text.append(at, length);
        } else if (r.field_ == "expect") {
            const std::string_view value(at, length);
            // Only the whole value "100-continue" asks; it cannot be split across reads in practice, and a
            // client that splits it just sends its body without being asked.
            if (first && value.size() == 12 &&
                std::equal(value.begin(), value.end(), "100-continue",
                           [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
                r.request_.expectsContinue = true;
        }
        return countHeaderBytes(r, length);
    }

    static int onHeadersComplete(http_parser* p) {
        RequestReader& r = reader(p);
        // 1 and 2 mean "no body" and "upgrade" here; anything else stops the parser.
        if ((p->flags & F_CONTENTLENGTH) != 0 && p->content_length > r.limits_.maxBodyBytes) {
            (void)r.refuse(413, "request too long (body)");
            // The 1 that refuse returns would mean "no body" here and let parsing go on, hence the
            // explicit -1.
            return -1;
        }
        r.request_.method = http_method_str(static_cast<http_method>(p->method));
        if (r.request_.expectsContinue && p->http_major == 1 && p->http_minor >= 1) r.continueOwed_ = true;
        return 0;
    }

    static int onBody(http_parser* p, const char* at, std::size_t length) {
        RequestReader& r = reader(p);
        // Body bytes show that the client is no longer waiting, so the interim answer is dropped.
        r.continueOwed_ = false;
        if (r.request_.body.size() + length > r.limits_.maxBodyBytes)
            return r.refuse(413, "request too long (body)");
        r.request_.body.append(at, length);
        return 0;
    }

    static int onMessageComplete(http_parser* p) {
        RequestReader& r = reader(p);
        if (r.state_ == State::Refused) return 1;
        r.request_.keepAlive = http_should_keep_alive(p) != 0;
        r.continueOwed_ = false;
        r.state_ = State::Complete;
        // Stops the parser right after this request: the next one waits until this one is answered.
        http_parser_pause(p, 1);
        return 0;
    }
};

RequestReader::RequestReader(ReaderLimits limits) : limits_(limits), parser_(std::make_unique<Parser>()) {
    http_parser_init(&parser_->parser, HTTP_REQUEST);
    // Callbacks find the reader through this raw pointer, so the reader must stay at one address
    // for its whole life.
    parser_->parser.data = this;
    http_parser_settings& s = parser_->settings;
    http_parser_settings_init(&s);
    s.on_message_begin = Parser::onMessageBegin;
    s.on_url = Parser::onUrl;
    s.on_header_field = Parser::onHeaderField;
    s.on_header_value = Parser::onHeaderValue;
    s.on_headers_complete = Parser::onHeadersComplete;
    s.on_body = Parser::onBody;
    s.on_message_complete = Parser::onMessageComplete;
}

RequestReader::~RequestReader() = default;

int RequestReader::refuse(int status, std::string reason) {
    // The first refusal wins, so a later, more general one cannot overwrite its status and reason.
    // The result is always 1, which lets callbacks return it directly to stop the parser.
    if (state_ != State::Refused) {
        refusalStatus_ = status;
        refusalReason_ = std::move(reason);
        state_ = State::Refused;
    }
    return 1;
}

std::size_t RequestReader::feed(std::string_view bytes) {
    // An empty read must not reach http_parser_execute, which takes length 0 as the end of the
    // stream.
    if (state_ == State::Complete || state_ == State::Refused || bytes.empty()) return 0;
    http_parser* p = &parser_->parser;
    const std::size_t taken = http_parser_execute(p, &parser_->settings, bytes.data(), bytes.size());
    const http_errno error = HTTP_PARSER_ERRNO(p);
    // Must come before the error checks: a pause after a complete request and a callback's refusal
    // both leave an error code in the parser, and neither is a malformed request.
    if (state_ == State::Refused || state_ == State::Complete) return taken;
    if (error == HPE_HEADER_OVERFLOW) {
        (void)refuse(431, "headers too large");
    } else if (error != HPE_OK) {
        (void)refuse(400, std::string("malformed request (") + http_errno_description(error) + ")");
    } else if (taken < bytes.size()) {
        (void)refuse(400, "malformed request");
    }
    return taken;
}

void RequestReader::next() {
    if (state_ != State::Complete) return;
    request_ = HttpRequest{};
    headerCount_ = 0;
    headerBytes_ = 0;
    inValue_ = false;
    field_.clear();
    continueOwed_ = false;
    state_ = State::Idle;
    http_parser_pause(&parser_->parser, 0);
    // A request that closes its connection leaves the parser unable to read more.
    if (HTTP_PARSER_ERRNO(&parser_->parser) != HPE_OK) (void)refuse(400, "malformed request");
}

bool RequestReader::takeContinue() {
    const bool owed = continueOwed_;
    continueOwed_ = false;
    return owed;
}

} // namespace score
