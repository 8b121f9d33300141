// Every screenshot the metainfo names has a caption and was made by the build under the
// same name: the device screen at twice its size, each of its pixels a 2 × 2 square.
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct Named {
    std::string file;  // the last part of the image's address
    int32_t width;
    int32_t height;
};

std::string Metainfo() {
    std::ifstream in(KORVANE_SOURCE_DIR "/data/" KORVANE_APP_ID ".metainfo.xml");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Named> NamedScreenshots(const std::string& metainfo) {
    const std::regex image(R"re(<image type="source" width="(\d+)" height="(\d+)">[^<]*/([^/<]+)</image>)re");
    std::vector<Named> named;
    for (auto m = std::sregex_iterator(metainfo.begin(), metainfo.end(), image); m != std::sregex_iterator(); ++m) {
        named.push_back({(*m)[3], std::stoi((*m)[1]), std::stoi((*m)[2])});
    }
    return named;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

TEST(Screenshots, EachOneNamedIsCaptionedAndMadeAtTwiceTheScreensSize) {
    const std::string metainfo = Metainfo();
    const std::vector<Named> named = NamedScreenshots(metainfo);
    ASSERT_GE(named.size(), 2u);
    EXPECT_EQ(Count(metainfo, "<screenshot"), named.size() + 1) << "one <screenshots> and an image each";
    EXPECT_EQ(Count(metainfo, "<caption>"), named.size());

    std::set<uint32_t> colours;
    for (const Named& shot : named) {
        SCOPED_TRACE(shot.file);
        const std::string path = KORVANE_BINARY_DIR "/screenshots/" + shot.file;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << path;
        image.format = PNG_FORMAT_RGB;
        ASSERT_EQ(image.width, 480u);
        ASSERT_EQ(image.height, 640u);
        EXPECT_EQ(shot.width, 480);
        EXPECT_EQ(shot.height, 640);
        std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);

        auto at = [&](uint32_t x, uint32_t y) {
            const unsigned char* p = rgb.data() + (y * image.width + x) * 3;
            return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
        };
        for (uint32_t y = 0; y < image.height; ++y) {
            for (uint32_t x = 0; x < image.width; ++x) {
                ASSERT_EQ(at(x, y), at(x & ~1u, y & ~1u)) << "at " << x << "," << y;
                colours.insert(at(x, y));
            }
        }
    }
    // The game's greys, the bars' colours and the undo button's blue: not a blank screen.
    EXPECT_GE(colours.size(), 4u);
}

}  // namespace
