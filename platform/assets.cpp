// Loading the data folder: profiles, clips, scenes and templates.
#include "platform/assets.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/audio.h"
#include "platform/drawn_icons.h"
#include "platform/event.h"
#include "platform/host.h"
#include "platform/json_documents.h"
#include "platform/object.h"
#include "platform/world.h"

namespace fs = std::filesystem;

namespace engine {

// Memory handed out in blocks and given back all at once, when the arena goes.
class LoadArena {
 public:
  // Serves requests from the newest block only. When one does not fit, a new block is started and
  // the rest of the old one stays unused, so earlier pointers remain valid until the arena goes.
  void* allocate(size_t bytes, size_t align) {
    // Rounds up to the next multiple of `align`, which must be a power of two for the mask to
    // work: 13 bytes used and an alignment of 8 give (13 + 7) & ~7 = 16.
    size_t at = (used_ + align - 1) & ~(align - 1);
    if (blocks_.empty() || at + bytes > size_) {
      // Blocks grow from 4096 to 12288 to 28672 bytes and so on, up to 1 MiB; a single request
      // larger than that gets a block of its own size.
      size_ = std::max(bytes + align, std::min(size_ * 2 + 4096, size_t{1} << 20));
      // Left uninitialised: every byte handed out is written by its user first.
      blocks_.emplace_back(new std::max_align_t[size_ / sizeof(std::max_align_t) + 1]);
      used_ = 0;
      at = 0;
    }
    used_ = at + bytes;
    return reinterpret_cast<std::byte*>(blocks_.back().get()) + at;
  }

 private:
  std::vector<std::unique_ptr<std::max_align_t[]>> blocks_;
  size_t size_ = 0;  // of the newest block
  size_t used_ = 0;  // bytes of it handed out
};

// A container's allocator on a LoadArena: frees nothing on its own.
template <class T>
struct ArenaAllocator {
  using value_type = T;
  explicit ArenaAllocator(LoadArena& a) : arena(&a) {}
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>& o) : arena(o.arena) {}
  T* allocate(size_t n) { return static_cast<T*>(arena->allocate(n * sizeof(T), alignof(T))); }
  // A container that grows leaves its old storage in the arena until the load ends, so reserving
  // ahead saves memory as well as time.
  void deallocate(T*, size_t) {}
  template <class U>
  bool operator==(const ArenaAllocator<U>& o) const {
    return arena == o.arena;
  }
  LoadArena* arena;
};

// What a loader needs while it reads one file.
struct LoadContext {
  LoadContext(Host& h, Assets& a) : host(h), assets(a) { pieces_.reserve(16); }
  Host& host;
  Assets& assets;
  // Null while profiles load, when there is no world for resolve_path to search.
  World* world = nullptr;
  std::string file;
  // Work put off until the objects or assets of the load exist, so that a reference may name
  // something that comes later in the data. Each entry holds a pointer to this context, which must
  // therefore stay at one address until they have run.
  std::vector<std::function<void()>> fixups;
  // The load's own paths and tables take their memory from one arena, freed at once with the
  // context: a block per object, freed one by one, made loading slower the more objects it held.
  LoadArena arena;
  // Components whose fields this load has set: their fix-ups point into them, so a second entry
  // for one of them (listed twice, or patched twice) is refused rather than loaded over them.
  std::unordered_set<const Component*, std::hash<const Component*>, std::equal_to<>,
                     ArenaAllocator<const Component*>>
      filled{ArenaAllocator<const Component*>(arena)};

  // A copy of `text` that lives as long as the context.
  std::string_view keep(std::string_view text) {
    char* kept = static_cast<char*>(arena.allocate(text.size() + 1, 1));
    std::copy(text.begin(), text.end(), kept);
    return {kept, text.size()};
  }
  // Records `o` as the object of this load at the authored `path`, which the context keeps (see
  // keep); a later object at the same path takes its place.
  void add_kept_path(std::string_view path, Object* o) { paths_.push_back({path, o}); }
  // The same for a path the context does not keep yet; returns the path as kept.
  std::string_view add_path(std::string_view path, Object* o) {
    const std::string_view kept = keep(path);
    add_kept_path(kept, o);
    return kept;
  }
  // The object of this load at the authored `path`, or null. The paths are indexed when first
  // asked for, once the objects exist.
  Object* find_path(std::string_view path) {
    if (indexed_ == 0) by_path_.reserve(paths_.size());
    // Goes on from where the last call stopped, so paths added between two lookups are indexed by
    // the second one.
    for (; indexed_ < paths_.size(); ++indexed_)
      by_path_.insert_or_assign(paths_[indexed_].first, paths_[indexed_].second);
    auto it = by_path_.find(path);
    return it == by_path_.end() ? nullptr : it->second;
  }
  int base_depth = 0;  // of the parent the load builds under

  struct Piece {
    std::string_view a, b;
    uint32_t index;      // of a list item, or kNoIndex
    bool alone = false;  // the places before it are left
  };
  static constexpr uint32_t kNoIndex = ~uint32_t{0};
  // A place kept for a fix-up's messages: a copy of the pieces entered, in the arena.
  struct Place {
    const Piece* pieces = nullptr;
    size_t size = 0;
  };

  // The places entered, joined: "Root/Panel:Text.fontSize[2]". Entering keeps views of the texts
  // only; they are joined when a message needs them, which few loads do.
  std::string place() const { return text({pieces_.data(), pieces_.size()}); }
  // Joins the pieces from the outermost in. A dot is put before a piece unless nothing precedes it
  // or it starts with '[' or ':', and an alone piece throws away what was joined before it. So
  // "Root", then ":" with "Text", then "fontSize", then index 2 give "Root:Text.fontSize[2]".
  static std::string text(Place place) {
    std::string out;
    for (size_t i = 0; i < place.size; ++i) {
      const Piece& p = place.pieces[i];
      if (p.alone) {
        out.assign(p.a);
      } else if (p.index != kNoIndex) {
        out += '[';
        out += std::to_string(p.index);
        out += ']';
      } else {
        const char first = !p.a.empty() ? p.a[0] : !p.b.empty() ? p.b[0] : '\0';
        if (!out.empty() && first != '[' && first != ':') out += '.';
        out += p.a;
        out += p.b;
      }
    }
    return out;
  }
  // Copies the pieces from the last alone one onwards, as text() would discard those before it.
  // With five pieces and an alone one at index 2, `from` goes 5, 4, 3 and then 2, and three pieces
  // are kept.
  Place kept_place() {
    size_t from = pieces_.size();
    while (from > 0 && !pieces_[from - 1].alone) --from;
    if (from > 0) --from;
    const size_t n = pieces_.size() - from;
    auto* kept = static_cast<Piece*>(arena.allocate(n * sizeof(Piece), alignof(Piece)));
    std::uninitialized_copy(pieces_.begin() + static_cast<std::ptrdiff_t>(from), pieces_.end(),
                            kept);
    return {kept, n};
  }
  // Enters a place named by the two parts together; both must outlive the matching pop.
  void push(std::string_view a, std::string_view b = {}) { pieces_.push_back({a, b, kNoIndex}); }
  // Enters the item `index` of a list: "[2]".
  void push_index(size_t index) { pieces_.push_back({{}, {}, static_cast<uint32_t>(index)}); }
  // Enters `p` alone, as if every place were left, until the matching pop.
  void push_alone(std::string_view p) { pieces_.push_back({p, {}, kNoIndex, true}); }
  void pop() {
    if (!pieces_.empty()) pieces_.pop_back();
  }
  // Enters a kept place alone, until leave(the depth before).
  size_t depth() const { return pieces_.size(); }
  void enter(Place place) {
    // The empty alone piece hides the places entered so far, so messages show the kept place only.
    // leave() with the depth taken before enter() removes it together with the kept pieces.
    push_alone({});
    pieces_.insert(pieces_.end(), place.pieces, place.pieces + place.size);
  }
  void leave(size_t depth) { pieces_.resize(std::min(depth, pieces_.size())); }

  void error(std::string_view why) {
    assets.count_error();
    host.log.error(file + ": " + place() + ": " + std::string(why));
  }
  // An error that keeps the data from being built: the run cannot go on with it.
  void fatal(std::string_view why) {
    error(why);
    assets.set_fatal(file + ": " + place() + ": " + std::string(why));
  }

 private:
  std::vector<Piece> pieces_;  // the places entered, outermost first
  using PathEntry = std::pair<std::string_view, Object*>;
  std::vector<PathEntry, ArenaAllocator<PathEntry>> paths_{
      ArenaAllocator<PathEntry>(arena)};  // in creation order
  std::unordered_map<std::string_view, Object*, std::hash<std::string_view>, std::equal_to<>,
                     ArenaAllocator<std::pair<const std::string_view, Object*>>>
      by_path_{ArenaAllocator<std::pair<const std::string_view, Object*>>(arena)};
  size_t indexed_ = 0;  // entries of paths_ in by_path_
};

void load_error(LoadContext& ctx, std::string_view why) {
  ctx.error(why);
}
Component* load_find_component(Object* o, const TypeInfo& type, LoadContext& ctx) {
  // A null object gives null without a message, since load_object_ref has already logged the
  // missing path when it passes null on.
  if (!o) return nullptr;
  Component* c = o->get_component(type);
  if (!c) ctx.error("scene object '" + o->name() + "' has no " + type.name);
  return c;
}

void load_push(LoadContext& ctx, std::string_view place) {
  ctx.push(place);
}
void load_push_index(LoadContext& ctx, size_t index) {
  ctx.push_index(index);
}
void load_pop(LoadContext& ctx) {
  ctx.pop();
}

namespace {
// Looks among the objects of this load first, so that a template instance refers to its own
// objects and not to others at the same path in the world. Only a path without a slash is tried as
// a plain object name at the end.
Object* resolve_path(LoadContext& ctx, std::string_view path) {
  if (Object* o = ctx.find_path(path)) return o;
  if (!ctx.world) return nullptr;
  if (Object* o = ctx.world->find_path(path)) return o;
  if (path.find('/') == std::string_view::npos) return ctx.world->find_object(path);
  return nullptr;
}

Value json_to_value(const Json& j) {
  if (j.is_boolean()) return Value::of_bool(j.get<bool>());
  // Tested before is_number(), which is true for integers as well and would turn 5 into a double.
  // An object or a null matches none of the tests and becomes an empty value.
  if (j.is_number_integer()) return Value::of_int(j.get<int64_t>());
  if (j.is_number()) return Value::of_double(j.get<double>());
  if (j.is_string()) return Value::of_text(j.get<std::string>());
  if (j.is_array()) {
    std::vector<Value> items;
    for (const auto& x : j) items.push_back(json_to_value(x));
    return Value::of_list(std::move(items));
  }
  return Value::none();
}
}  // namespace

// Puts the lookup off to a fix-up, as the object may not have been created yet. `assign` runs even
// when nothing was found, with null, so it has to accept that; it is not called when the JSON is
// not a text.
void load_object_ref(const Json& j, std::function<void(Object*)> assign, LoadContext& ctx) {
  if (!j.is_string()) {
    ctx.error("expected the path of a scene object");
    return;
  }
  // The texts of the document outlive the fix-ups, which run before the load returns.
  const std::string_view text = j.get_ref<const std::string&>();
  // The part from the colon on is left out: "Root/Panel:Text" looks up "Root/Panel". Without a
  // colon, find gives npos and the whole text is the path.
  const std::string_view path = text.substr(0, text.find(':'));
  // Taken now, because the places entered have been popped by the time the fix-up runs.
  const LoadContext::Place place = ctx.kept_place();
  LoadContext* c = &ctx;
  ctx.fixups.push_back([c, path, place, assign = std::move(assign)] {
    Object* o = resolve_path(*c, path);
    if (!o) {
      c->assets.count_error();
      c->host.log.error(c->file + ": " + LoadContext::text(place) + ": no scene object named '" +
                        std::string(path) + "'");
    }
    const size_t depth = c->depth();
    // Errors raised inside `assign`, such as a missing component, then name the place where the
    // reference was read.
    c->enter(place);
    assign(o);
    c->leave(depth);
  });
}

void load_asset_ref(const Json& j, const TypeInfo& type, std::function<void(Asset*)> assign,
                    LoadContext& ctx) {
  if (!j.is_string()) {
    ctx.error("expected the name of a " + type.name);
    return;
  }
  // A view into the document's own text, so the document must stay alive until the fix-up has run;
  // load_all holds its documents for that long.
  const std::string_view name = j.get_ref<const std::string&>();
  const LoadContext::Place place = ctx.kept_place();
  LoadContext* c = &ctx;
  const TypeInfo* t = &type;
  ctx.fixups.push_back([c, name, place, t, assign = std::move(assign)] {
    Asset* a = c->assets.find(*t, name);
    if (!a) {
      c->assets.count_error();
      c->host.log.error(c->file + ": " + LoadContext::text(place) + ": no " + t->name + " named '" +
                        std::string(name) + "'");
    }
    // Called with null when the asset is missing, after the error was logged.
    assign(a);
  });
}

// Checks the shape of each listener at once and resolves its target in a fix-up. A faulty listener
// is logged and skipped while the others are still added, in the order of the list, since fix-ups
// run in the order they were made. A null adds no listener.
void load_event(const Json& j, Event& e, LoadContext& ctx) {
  if (j.is_null()) return;
  if (!j.is_array()) {
    ctx.error("expected a list of listeners");
    return;
  }
  for (const auto& l : j) {
    if (!l.is_object() || !l.contains("target") || !l["target"].is_string() ||
        !l.contains("method") || !l["method"].is_string()) {
      ctx.error("a listener needs a \"target\" and a \"method\"");
      continue;
    }
    std::string target = l["target"].get<std::string>();
    std::string method = l["method"].get<std::string>();
    std::vector<Value> args;
    if (l.contains("args")) args = json_to_value(l["args"]).list;
    // "Root/Panel:Text" names the component Text on the object Root/Panel. Without a colon the
    // target is the object itself, for which SetActive is the one method accepted.
    size_t colon = target.find(':');
    std::string path = target.substr(0, colon);
    std::string comp = colon == std::string::npos ? "" : target.substr(colon + 1);
    const LoadContext::Place place = ctx.kept_place();
    LoadContext* c = &ctx;
    Event* ev = &e;
    ctx.fixups.push_back([c, ev, path = std::move(path), comp = std::move(comp),
                          method = std::move(method), args = std::move(args),
                          place = std::move(place)] {
      Object* o = resolve_path(*c, path);
      AuthoredListener al;
      al.method = method;
      al.args = args;
      if (!o) {
        c->assets.count_error();
        c->host.log.error(c->file + ": " + LoadContext::text(place) + ": no scene object named '" +
                          path + "'");
        return;
      }
      if (comp.empty()) {
        if (method != "SetActive") {
          c->assets.count_error();
          c->host.log.error(c->file + ": " + LoadContext::text(place) +
                            ": a listener on an object can only call SetActive");
          return;
        }
        al.object.reset(o);
      } else {
        const TypeInfo* t = TypeRegistry::instance().find(comp);
        Component* target_c = t ? o->get_component(*t) : nullptr;
        // The method is looked up during the load, so a misspelt name is reported with its file
        // and place instead of turning up when the event is raised.
        if (!target_c || !t->method(method)) {
          c->assets.count_error();
          c->host.log.error(c->file + ": " + LoadContext::text(place) + ": no operation " + comp +
                            "." + method + " on '" + path + "'");
          return;
        }
        al.component.reset(target_c);
      }
      ev->add_authored(std::move(al));
    });
  }
}

void Conv<TemplateRef>::load(const Json& j, TemplateRef& out, LoadContext& ctx) {
  // A null clears the reference, whereas a value of the wrong type is logged and leaves the name
  // as it was.
  if (j.is_null()) {
    out.name.clear();
    return;
  }
  if (!j.is_string()) {
    ctx.error("expected a template name");
    return;
  }
  out.name = j.get<std::string>();
}

const TypeInfo& TemplateRef::static_type() {
  static const TypeInfo t =
      TypeBuilder<TemplateRef>("Template").field("name", &TemplateRef::name).build();
  return t;
}

const TypeInfo& AudioClip::static_type() {
  static const TypeInfo t = TypeBuilder<AudioClip>("AudioClip")
                                .field("path", &AudioClip::path)
                                .field("length", &AudioClip::length)
                                .build();
  return t;
}

Assets::Assets(Host& host, std::string data_dir) : host_(host), data_dir_(std::move(data_dir)) {}
Assets::~Assets() = default;

// A file that cannot be read or parsed is recorded as fatal as well as logged, unlike a wrong
// field inside a good file. Callers get null and must stop using the file. The document is shared
// and read-only, and pointers into it hold only while someone keeps it.
std::shared_ptr<const Json> Assets::read_json(const std::string& path) {
  JsonDocuments::Result r = JsonDocuments::shared().read(path);
  if (r.status == JsonDocuments::Status::Unreadable) {
    ++errors_;
    host_.log.error(path + ": cannot be read");
    set_fatal(path + ": cannot be read");
    return nullptr;
  }
  if (r.status == JsonDocuments::Status::Malformed) {
    ++errors_;
    host_.log.error(path + ": " + r.why);
    set_fatal(path + ": " + r.why);
    return nullptr;
  }
  return std::move(r.doc);
}

namespace {
// Gives the length in seconds as the bytes after a 44-byte header divided by the byte rate at
// offset 28: a file of 176444 bytes at 88200 bytes a second lasts 176400 / 88200 = 2 seconds. A
// file shorter than the header, or a byte rate of zero, gives 0.
float wav_length(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char hdr[44];
  if (!in.read(hdr, 44)) return 0;
  auto u32 = [&](int o) {
    // The bytes are put together lowest first, as WAV stores them, whatever the machine's own
    // order. Going through unsigned char keeps a byte of 0x80 or more from spreading its sign over
    // the higher bits.
    return static_cast<uint32_t>(static_cast<unsigned char>(hdr[o])) |
           static_cast<uint32_t>(static_cast<unsigned char>(hdr[o + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(hdr[o + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(hdr[o + 3])) << 24;
  };
  uint32_t byte_rate = u32(28);
  in.seekg(0, std::ios::end);
  auto size = static_cast<double>(in.tellg()) - 44;
  return byte_rate ? static_cast<float>(size / byte_rate) : 0;
}
}  // namespace

// Returns false only when the data folder does not exist. Faulty files, entries and fields are
// counted and logged and the rest still loads, so a caller that wants clean data has to look at
// the errors too.
bool Assets::load_all() {
  std::error_code ec;
  if (!fs::is_directory(data_dir_, ec)) {
    host_.log.error("Assets:  -The data folder '" + data_dir_ + "' does not exist");
    return false;
  }
  // Clips first: profiles refer to them.
  fs::path sounds = fs::path(data_dir_) / "sounds";
  if (fs::is_directory(sounds, ec)) {
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(sounds, ec))
      if (e.path().extension() == ".wav" || e.path().extension() == ".ogg")
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      auto clip = std::make_unique<AudioClip>();
      clip->asset_name = f.stem().string();
      clip->asset_file = f.string();
      clip->path = f.string();
      clip->length = wav_length(f.string());
      if (host_.audio) clip->backend_id = host_.audio->load(clip->path);
      assets_.push_back(std::move(clip));
    }
  }
  fs::path profiles = fs::path(data_dir_) / "profiles";
  std::vector<fs::path> files;
  if (fs::is_directory(profiles, ec))
    for (auto& e : fs::recursive_directory_iterator(profiles, ec))
      if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory iteration has no fixed order. Sorting makes the order of the assets the same on
  // every run, and with it which of two profiles with the same type and name is kept.
  std::sort(files.begin(), files.end());

  struct Pending {
    Asset* asset;
    const Json* json;  // inside one of `docs`
    std::string file;
  };
  std::vector<Pending> pending;
  // Holds the documents until the function returns, because the pending entries and the views kept
  // by the fix-ups point into them.
  std::vector<std::shared_ptr<const Json>> docs;
  for (auto& f : files) {
    std::shared_ptr<const Json> doc = read_json(f.string());
    if (!doc) continue;
    const Json& j = *doc;
    docs.push_back(doc);
    // Anything but an object gives end() here, so a wrong top level and a missing "assets" key end
    // in the same error.
    auto list = j.is_object() ? j.find("assets") : j.end();
    if (list == j.end() || !list->is_array()) {
      ++errors_;
      host_.log.error(f.string() + ": expected {\"assets\": [...]}");
      continue;
    }
    for (size_t k = 0; k < list->size(); ++k) {
      const Json& a = (*list)[k];
      std::string where = f.string() + ": assets[" + std::to_string(k) + "]";
      if (!a.is_object() || !a.contains("type") || !a["type"].is_string() || !a.contains("name") ||
          !a["name"].is_string()) {
        ++errors_;
        host_.log.error(where + ": an asset needs a \"type\" and a \"name\"");
        continue;
      }
      const std::string& type_name = a["type"].get_ref<const std::string&>();
      const TypeInfo* t = TypeRegistry::instance().find(type_name);
      if (!t || !t->create_asset) {
        ++errors_;
        host_.log.error(where + ": unknown profile type '" + type_name + "'");
        continue;
      }
      std::string name = a["name"].get<std::string>();
      // Finds profiles of this run as well, since each is put into assets_ as soon as it is made.
      // Unrelated types may share a name.
      if (find(*t, name)) {
        ++errors_;
        host_.log.error(where + ": a " + t->name + " named '" + name +
                        "' exists already; this one is skipped");
        continue;
      }
      std::unique_ptr<Asset> asset(t->create_asset());
      asset->asset_name = name;
      asset->asset_file = f.string();
      // The plain pointer stays good while assets_ grows, because the vector moves its owning
      // pointers and not the assets.
      pending.push_back({asset.get(), &a, f.string()});
      assets_.push_back(std::move(asset));
    }
  }
  // Fields, then references between assets, then each asset's own set-up.
  std::vector<std::unique_ptr<LoadContext>> contexts;
  for (auto& p : pending) {
    // Allocated on its own because the fix-ups keep the context's address, which would change if
    // the vector held the contexts themselves and grew.
    auto ctx = std::make_unique<LoadContext>(host_, *this);
    ctx->file = p.file;
    ctx->push_alone(p.asset->asset_name);
    const TypeInfo& t = p.asset->type_info();
    for (auto it = p.json->begin(); it != p.json->end(); ++it) {
      if (it.key() == "type" || it.key() == "name") continue;
      const FieldInfo* f = t.field(it.key());
      if (!f) {
        ctx->error("unknown field '" + it.key() + "' of " + t.name);
        continue;
      }
      f->load(p.asset, it.value(), *ctx);
    }
    contexts.push_back(std::move(ctx));
  }
  // With every profile created and its fields read, two profiles can refer to each other whatever
  // the order of their files.
  for (auto& ctx : contexts)
    for (auto& fix : ctx->fixups) fix();
  for (auto& p : pending) p.asset->on_loaded();
  check_sprites();
  return true;
}

// A picture file wins over a drawn icon of the same name. A name with a slash or ".." is never
// looked up as a file and can only match a drawn icon.
Assets::SpriteKind Assets::sprite_kind(const std::string& name) const {
  if (name.empty()) return SpriteKind::None;
  std::error_code ec;
  if (name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
      fs::is_regular_file(fs::path(data_dir_) / "sprites" / (name + ".png"), ec))
    return SpriteKind::Picture;
  if (drawn_icon_of(name) != DrawnIcon::None) return SpriteKind::Drawn;
  return SpriteKind::Missing;
}

void Assets::check_sprites() {
  // Picks the fields by name: "Icon_Buy" and "ShopIcon" are checked, "Iconic" is not. The length
  // test keeps the subtraction from wrapping on names shorter than four characters.
  auto sprite_field = [](const std::string& n) {
    return n.rfind("Icon_", 0) == 0 || (n.size() >= 4 && n.compare(n.size() - 4, 4, "Icon") == 0);
  };
  for (const auto& a : assets_) {
    // Climbs through the base types, so that fields declared by a parent profile type are checked
    // too.
    for (const TypeInfo* t = &a->type_info(); t; t = t->base)
      for (const FieldInfo& f : t->fields) {
        if (!sprite_field(f.name)) continue;
        const Value v = f.get(a.get());
        if (v.kind != Value::Kind::Text || sprite_kind(v.text) != SpriteKind::Missing) continue;
        const std::string where = a->asset_file + ": " + a->asset_name + "." + f.name;
        // Each faulty field is reported and counted once, even if the check runs again.
        if (!sprite_faults_.insert(where).second) continue;
        ++errors_;
        host_.log.error("Assets:  -" + where + ": no sprite '" + v.text + "' (no sprites/" +
                        v.text +
                        ".png, and no drawn icon has that name); a plain stand-in is drawn");
      }
  }
}

// Walks the assets in the order they were added, and the first match wins. A type derived from
// `type` matches as well, so asking for a base type can return a derived asset.
Asset* Assets::find(const TypeInfo& type, std::string_view name) const {
  for (auto& a : assets_)
    if (a->asset_name == name && a->type_info().is_a(type)) return a.get();
  return nullptr;
}

std::vector<Asset*> Assets::all(const TypeInfo& type) const {
  std::vector<Asset*> out;
  for (auto& a : assets_)
    if (a->type_info().is_a(type)) out.push_back(a.get());
  return out;
}

// Takes ownership without looking for a duplicate name; find() goes on returning an earlier asset
// with the same name and type.
Asset* Assets::add(std::unique_ptr<Asset> a) {
  assets_.push_back(std::move(a));
  return assets_.back().get();
}

bool Assets::valid_scene_name(std::string_view name, std::string* why) const {
  auto refuse = [&](std::string w) {
    if (why) *why = std::move(w);
    return false;
  };
  if (name.empty()) return refuse("a scene name is empty");
  // The name becomes part of a file path below, so anything that could point outside the scenes
  // folder or cut the path short is refused first.
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name.find("..") != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return refuse("a scene name is a plain name, without path separators or \"..\": '" +
                  std::string(name) + "'");
  std::error_code ec;
  fs::path p = fs::path(data_dir_) / "scenes" / (std::string(name) + ".json");
  if (!fs::is_regular_file(p, ec))
    return refuse("no scene named '" + std::string(name) + "' under " +
                  (fs::path(data_dir_) / "scenes").string());
  return true;
}

namespace {
using namespace std::string_view_literals;

// The member `key` of the JSON object `j`, or null.
const Json* member(const Json& j, std::string_view key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// The keys of a scene object that are not plain settings of the object.
struct ObjectKeys {
  const Json* name = nullptr;
  const Json* tmpl = nullptr;
  const Json* children = nullptr;
  const Json* components = nullptr;
  const Json* patch = nullptr;
  bool settings = false;  // any other key: tag, active, position... or an unknown one

  // Sorts the keys in a single pass and keeps pointers into the JSON, which must outlive this
  // object. When `settings` stays false, apply_object_keys skips its own walk over the keys.
  explicit ObjectKeys(const Json& j) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string_view k = it.key();
      const Json* v = &it.value();
      if (k == "name"sv)
        name = v;
      else if (k == "template"sv)
        tmpl = v;
      else if (k == "children"sv)
        children = v;
      else if (k == "components"sv)
        components = v;
      else if (k == "patch"sv)
        patch = v;
      else
        settings = true;
    }
  }
};

void load_components(Object* o, const Json& list, LoadContext& ctx) {
  if (!list.is_array()) {
    ctx.error("\"components\" must be a list");
    return;
  }
  const TypeRegistry& types = TypeRegistry::instance();
  for (size_t k = 0; k < list.size(); ++k) {
    const Json& c = list[k];
    const Json* type_j = c.is_object() ? member(c, "type"sv) : nullptr;
    if (!type_j || !type_j->is_string()) {
      // push() keeps only views, so this text has to live until the pop. For the third entry the
      // place reads ":[2]".
      const std::string index = std::to_string(k) + "]";
      ctx.push(":[", index);
      ctx.error("a component needs a \"type\"");
      ctx.pop();
      continue;
    }
    const std::string& type_name = type_j->get_ref<const std::string&>();
    ctx.push(":", type_name);
    const TypeInfo* t = types.find(type_name);
    if (!t || !t->create_component) {
      ctx.error("unknown component type '" + type_name + "'");
      ctx.pop();
      continue;
    }
    // An entry for a component the object already has (from its template) changes that one.
    Component* comp = o->get_component(*t);
    // A component that is found counts only when its own type is the one named. One of another
    // type, such as a derived type, is left alone and a new component is added.
    if (!comp || comp->type_info().name != t->name)
      comp = o->add_component(std::unique_ptr<Component>(t->create_component()));
    if (!ctx.filled.insert(comp).second) {
      ctx.error("the object has this component already; this entry is skipped");
      ctx.pop();
      continue;
    }
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& key = it.key();
      if (std::string_view(key) == "type"sv) continue;
      // A boolean sets the component's own switch; any other value under this key is looked up as
      // a field of the type instead.
      if (std::string_view(key) == "enabled"sv && it.value().is_boolean()) {
        comp->set_enabled(it.value().get<bool>());
        continue;
      }
      const FieldInfo* f = t->field(key);
      if (!f) {
        ctx.error("unknown field '" + key + "' of " + t->name);
        continue;
      }
      f->load(comp, it.value(), ctx);
    }
    ctx.pop();
  }
}

// Leaves `out` untouched unless the list holds exactly three numbers.
bool read_vec3(const Json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (auto& x : j)
    if (!x.is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

Object* create_tree(World& w, const Json& j, Object* parent, std::string_view parent_path,
                    int depth, LoadContext& ctx);

// The settings of `j` in key order, then its components.
void apply_object_keys(Object* o, const Json& j, const ObjectKeys& keys, LoadContext& ctx) {
  if (keys.settings)
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const std::string_view kv = k;
      const Json& v = it.value();
      // These keys are no plain settings: "components" is read at the end of this function, the
      // others by create_tree.
      if (kv == "name"sv || kv == "template"sv || kv == "children"sv || kv == "components"sv ||
          kv == "patch"sv)
        continue;
      if (kv == "tag"sv) {
        if (v.is_string())
          o->tag = v.get<std::string>();
        else
          ctx.error("\"tag\" must be a text");
      } else if (kv == "active"sv) {
        if (v.is_boolean())
          o->SetActive(v.get<bool>());
        else
          ctx.error("\"active\" must be true or false");
      } else if (kv == "position"sv || kv == "rotation"sv || kv == "scale"sv) {
        Vec3 x;
        if (!read_vec3(v, x)) {
          ctx.error("\"" + k + "\" must be a list of three numbers");
          continue;
        }
        (kv == "position"sv   ? o->transform.position
         : kv == "rotation"sv ? o->transform.rotation
                              : o->transform.scale) = x;
      } else {
        ctx.error("unknown key '" + k + "' of a scene object");
      }
    }
  if (keys.components) load_components(o, *keys.components, ctx);
}

// Makes the objects under a template instance reachable by their authored paths, `path` being
// the instance's.
void add_instance_paths(LoadContext& ctx, Object* x, std::string& path) {
  // One text serves the whole walk: each child's name is appended, and cutting back to `len`
  // removes it before the next sibling. That is why add_path stores a copy and not this buffer.
  const size_t len = path.size();
  for (Object* ch : x->children()) {
    path += '/';
    path += ch->name();
    ctx.add_path(path, ch);
    add_instance_paths(ctx, ch, path);
    path.resize(len);
  }
}

// Recurses once per level of nesting, which is at most Assets::kMaxDepth.
Object* create_tree(World& w, const Json& j, Object* parent, std::string_view parent_path,
                    int depth, LoadContext& ctx) {
  if (!j.is_object()) {
    ctx.error("a scene object must be a JSON object");
    return nullptr;
  }
  const ObjectKeys keys(j);
  const std::string_view name = keys.name && keys.name->is_string()
                                    ? std::string_view(keys.name->get_ref<const std::string&>())
                                    : std::string_view{};
  // The authored path, kept by the context (a root's is the document's own text).
  std::string_view path = name;
  if (!parent_path.empty()) {
    // Room for the parent's path, a slash and the name: "Root" and "Panel" take 4 + 1 + 5 = 10
    // bytes. There is no closing zero, as the path is used only as a view with its length.
    char* kept = static_cast<char*>(ctx.arena.allocate(parent_path.size() + 1 + name.size(), 1));
    std::copy(parent_path.begin(), parent_path.end(), kept);
    kept[parent_path.size()] = '/';
    std::copy(name.begin(), name.end(), kept + parent_path.size() + 1);
    path = {kept, parent_path.size() + 1 + name.size()};
  }
  // Checked before anything is created at this level. Templates inside templates come through here
  // too, with a depth that counts on from their parent, so they cannot nest past the limit either.
  if (depth > Assets::kMaxDepth) {
    // Named by its path alone: the places of a hundred ancestors would bury the message.
    ctx.push_alone(path.empty() ? "(unnamed)"sv : path);
    ctx.fatal("scene objects nest more than " + std::to_string(Assets::kMaxDepth) + " deep");
    ctx.pop();
    return nullptr;
  }
  ctx.push(path.empty() ? "(unnamed)"sv : path);
  Object* o = nullptr;
  std::string_view here;  // this object's authored path, as the context keeps it
  if (keys.tmpl) {
    if (!keys.tmpl->is_string()) {
      ctx.error("\"template\" must be a template name");
      ctx.pop();
      return nullptr;
    }
    const std::string& tmpl_name = keys.tmpl->get_ref<const std::string&>();
    // instantiate_template has the same check, but finding the loop here lets the message name the
    // place of the object that includes the template.
    if (std::string chain; ctx.assets.making(tmpl_name, chain)) {
      ctx.fatal("the template '" + tmpl_name + "' includes itself (" + chain + ")");
      ctx.pop();
      return nullptr;
    }
    // If the fatal error has changed after the call, the reason has been recorded already and the
    // message about a missing template would be wrong.
    const std::string before = ctx.assets.fatal_error();
    // The instance is complete on return: its own load has created its objects and run its
    // fix-ups. The name, settings, components and patches below are therefore laid over a finished
    // object.
    o = ctx.assets.instantiate_template(w, tmpl_name, parent);
    if (!o) {
      if (ctx.assets.fatal_error() == before) ctx.error("no template named '" + tmpl_name + "'");
      ctx.pop();
      return nullptr;
    }
    // A name in the scene replaces the one from the template; without it the template's own name
    // stays.
    if (!name.empty()) o->set_name(std::string(name));
    // The instance's objects are reachable by this path for later references.
    here = path.empty() ? ctx.add_path(o->name(), o) : path;
    if (!path.empty()) ctx.add_kept_path(path, o);
    // A copy that can be changed, since add_instance_paths lengthens and shortens it while `here`
    // must stay as it is for the children below.
    std::string inner(here);
    add_instance_paths(ctx, o, inner);
  } else {
    o = w.create_object(std::string(name), parent);
    ctx.add_kept_path(path, o);
    here = path;
  }
  apply_object_keys(o, j, keys, ctx);
  // Patches run before "children" are created, so they reach objects that came with the template
  // and not the ones listed beside them.
  if (keys.patch) {
    if (!keys.patch->is_object())
      ctx.error("\"patch\" must map child paths to changes");
    else
      for (auto it = keys.patch->begin(); it != keys.patch->end(); ++it) {
        Object* target = o;
        std::string_view rest = it.key();
        // Goes down one name at a time: "Panel/Text" finds the child Panel and then Text in it. An
        // empty key leaves the target at the object itself, and a missing step ends the walk with
        // null.
        while (target && !rest.empty()) {
          size_t s = rest.find('/');
          target = target->find_child(rest.substr(0, s));
          rest = s == std::string_view::npos ? std::string_view{} : rest.substr(s + 1);
        }
        if (!target) {
          ctx.error("patch: no child '" + it.key() + "'");
          continue;
        }
        ctx.push("patch ", it.key());
        if (it.value().is_object())
          apply_object_keys(target, it.value(), ObjectKeys(it.value()), ctx);
        else
          ctx.error("a patch must be an object");
        ctx.pop();
      }
  }
  // A child that fails has logged its error and returned null; its siblings are still created.
  if (keys.children) {
    if (!keys.children->is_array())
      ctx.error("\"children\" must be a list");
    else
      for (const auto& ch : *keys.children) create_tree(w, ch, o, here, depth + 1, ctx);
  }
  ctx.pop();
  return o;
}
}  // namespace

// A template is read once and then served from the cache, together with the document its `object`
// pointer refers to. Failures are not cached, so a missing file is looked for again at the next
// request.
const Assets::Template* Assets::find_template(const std::string& name) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return &it->second;
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
    return nullptr;
  std::string path = (fs::path(data_dir_) / "templates" / (name + ".json")).string();
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return nullptr;
  std::shared_ptr<const Json> doc = read_json(path);
  if (!doc) return nullptr;
  const Json* object = doc->is_object() ? member(*doc, "object"sv) : nullptr;
  if (!object) {
    ++errors_;
    host_.log.error(path + ": expected {\"object\": {...}}");
    return nullptr;
  }
  return &templates_.emplace(name, Template{std::move(doc), object, std::move(path)}).first->second;
}

// Tells whether `name` is among the templates being built, outermost first. If A includes B and B
// includes A, the chain reads "A -> B -> A". It is filled in only when the answer is true.
bool Assets::making(const std::string& name, std::string& chain) const {
  if (std::find(making_.begin(), making_.end(), name) == making_.end()) return false;
  chain.clear();
  for (const std::string& m : making_) chain += m + " -> ";
  chain += name;
  return true;
}

Object* Assets::instantiate_tree(World& w, const Json& object, Object* parent,
                                 const std::string& file) {
  LoadContext ctx(host_, *this);
  ctx.world = &w;
  ctx.file = file;
  // Counts the parent and its ancestors, so a tree put under an object three levels deep starts at
  // depth 4 and the nesting limit holds for the whole tree.
  for (const Object* p = parent; p; p = p->parent()) ++ctx.base_depth;
  w.begin_batch(w.in_batch() ? std::string() : w.active_scene());
  Object* o = create_tree(w, object, parent, "", ctx.base_depth + 1, ctx);
  // The references are filled in once the whole tree exists and before the batch ends.
  for (size_t i = 0; i < ctx.fixups.size(); ++i) ctx.fixups[i]();
  w.end_batch();
  return o;
}

Object* Assets::instantiate_template(World& w, const std::string& name, Object* parent) {
  // A missing template gives null without a message here; create_tree and instantiate each log it
  // themselves.
  const Template* t = find_template(name);
  if (!t) return nullptr;
  if (std::string chain; making(name, chain)) {
    ++errors_;
    set_fatal(t->file + ": the template '" + name + "' includes itself (" + chain + ")");
    host_.log.error(fatal_);
    return nullptr;
  }
  // The name stays listed only while its tree is being built. Two instances of a template side by
  // side are therefore fine, and only one within itself is refused. Every return after this line
  // has to pop it again.
  making_.push_back(name);
  Object* o = instantiate_tree(w, *t->object, parent, t->file);
  making_.pop_back();
  return o;
}

Object* Assets::instantiate_json(World& w, const Json& object, Object* parent,
                                 const std::string& name) {
  // With an empty object: instantiate the template `name`.
  if (object.is_null()) return instantiate_template(w, name, parent);
  // There is no file behind this JSON, so messages name the template instead.
  return instantiate_tree(w, object, parent, "template " + name);
}

Object* Assets::instantiate(World& w, const TemplateRef& t, Object* parent) {
  // An empty reference means no template and gives null silently; a name that gives no object is
  // logged.
  if (t.name.empty()) return nullptr;
  Object* o = instantiate_template(w, t.name, parent);
  if (!o) host_.log.error("Assets:  -No template named '" + t.name + "'");
  return o;
}

// Fails only when the name, the file or its top level is wrong, and then before any object is
// created. Errors in single objects are logged and the result is still true. scene_failed_ is
// reset at the start, so it tells about the latest load.
bool Assets::load_scene_file(World& w, const std::string& name) {
  scene_failed_ = false;
  std::string why;
  if (!valid_scene_name(name, &why)) {
    ++errors_;
    host_.log.error("Assets:  -" + why);
    scene_failed_ = true;
    return false;
  }
  std::string path = (fs::path(data_dir_) / "scenes" / (name + ".json")).string();
  std::shared_ptr<const Json> doc = read_json(path);
  if (!doc) {
    scene_failed_ = true;
    return false;
  }
  const Json* objects = doc->is_object() ? member(*doc, "objects"sv) : nullptr;
  if (!objects || !objects->is_array()) {
    ++errors_;
    host_.log.error(path + ": expected {\"objects\": [...]}");
    scene_failed_ = true;
    return false;
  }
  LoadContext ctx(host_, *this);
  ctx.world = &w;
  ctx.file = path;
  w.begin_batch(name);
  for (const auto& o : *objects) create_tree(w, o, nullptr, "", 1, ctx);
  // Runs after all root objects are created, so an object can refer to one in a root further down
  // the file. The context and the document are both still alive here, as the fix-ups need.
  for (size_t i = 0; i < ctx.fixups.size(); ++i) ctx.fixups[i]();
  w.end_batch();
  return true;
}

bool Assets::load_scene(World& w, const std::string& name) {
  // Set before the file is read, so the new name is already the active one while the objects are
  // created. add_scene leaves the active scene as it is.
  w.set_active_scene(name);
  return load_scene_file(w, name);
}

bool Assets::add_scene(World& w, const std::string& name) {
  return load_scene_file(w, name);
}

}  // namespace engine
