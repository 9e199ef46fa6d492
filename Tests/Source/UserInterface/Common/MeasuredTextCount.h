#pragma once

#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Appearance/VxIStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace juce
{
// The framework's hook through which a font named but not given a typeface finds one (the look and feel).
using GetTypefaceForFont = Typeface::Ptr (*)(const Font&);
extern GetTypefaceForFont juce_getTypefaceForFont;
} // namespace juce

namespace Quorvin::Test
{
// A typeface that counts the characters it is asked to measure or to lay out as glyphs, and leaves the work
// to the typeface it wraps. Every text width and every line of glyphs placed, for a layout or a paint, comes
// through here: the count is the text work done, whatever the pace of the machine.
class CountingTypeface : public juce::Typeface
{
public:
    // Past the limit, the next measurement throws LimitPassed: work that has passed its bound ends there,
    // instead of running on for minutes.
    struct LimitPassed : std::runtime_error
    {
        LimitPassed() : std::runtime_error("more text measured than the test's bound allows") {}
    };

    CountingTypeface(juce::Typeface::Ptr inner, std::shared_ptr<std::atomic<std::int64_t>> characters,
                     std::shared_ptr<std::atomic<std::int64_t>> limit)
        : juce::Typeface(inner->getName(), inner->getStyle()),
          m_inner(std::move(inner)),
          m_characters(std::move(characters)),
          m_limit(std::move(limit))
    {
    }

    float getAscent() const override { return m_inner->getAscent(); }
    float getDescent() const override { return m_inner->getDescent(); }
    float getHeightToPointsFactor() const override { return m_inner->getHeightToPointsFactor(); }
    float getStringWidth(const juce::String& text) override
    {
        count(text);
        return m_inner->getStringWidth(text);
    }
    void getGlyphPositions(const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& offsets) override
    {
        count(text);
        m_inner->getGlyphPositions(text, glyphs, offsets);
    }
    bool getOutlineForGlyph(int glyph, juce::Path& path) override { return m_inner->getOutlineForGlyph(glyph, path); }
    juce::EdgeTable* getEdgeTableForGlyph(int glyph, const juce::AffineTransform& transform, float height) override
    {
        return m_inner->getEdgeTableForGlyph(glyph, transform, height);
    }
    bool isHinted() const override { return m_inner->isHinted(); }

private:
    void count(const juce::String& text)
    {
        if ((*m_characters += text.length()) > *m_limit)
            throw LimitPassed();
    }

    juce::Typeface::Ptr m_inner;
    // Shared: a font kept in a cache may outlive the count.
    std::shared_ptr<std::atomic<std::int64_t>> m_characters;
    std::shared_ptr<std::atomic<std::int64_t>> m_limit;
};

// While it lives, the fonts of components made after it count their text work: the style's fonts (the
// registered style is stood in for by one whose fonts wrap the same typefaces) and the fonts found by name.
// One at a time; made and ended on the message thread, before and after the components it measures.
class MeasuredTextCount
{
public:
    // Past the limit a measurement throws CountingTypeface::LimitPassed (out of the code under test).
    explicit MeasuredTextCount(std::int64_t limit = std::numeric_limits<std::int64_t>::max())
    {
        *m_limit = limit;
        m_previous_lookup = juce::juce_getTypefaceForFont;
        activeCount() = this;
        juce::juce_getTypefaceForFont = &MeasuredTextCount::countedLookup;
        juce::Typeface::clearTypefaceCache();
        if (InterfaceManager::isInterfaceRegistered<VX::UI::Style::VxIStyle>())
        {
            m_style = InterfaceManager::getTypedInterface<VX::UI::Style::VxIStyle>();
            m_counting_style = std::make_unique<CountingStyle>(*m_style, *this);
            InterfaceManager::removeInterface<VX::UI::Style::VxIStyle>();
            InterfaceManager::setInterface<VX::UI::Style::VxIStyle>(m_counting_style.get());
        }
    }

    ~MeasuredTextCount()
    {
        if (m_style != nullptr)
        {
            InterfaceManager::removeInterface<VX::UI::Style::VxIStyle>();
            InterfaceManager::setInterface<VX::UI::Style::VxIStyle>(m_style);
        }
        juce::juce_getTypefaceForFont = m_previous_lookup;
        activeCount() = nullptr;
        juce::Typeface::clearTypefaceCache();
    }

    MeasuredTextCount(const MeasuredTextCount&) = delete;
    MeasuredTextCount& operator=(const MeasuredTextCount&) = delete;

    // Characters measured or laid out since the start.
    std::int64_t characters() const { return *m_characters; }

private:
    class CountingStyle : public VX::UI::Style::VxIStyle
    {
    public:
        CountingStyle(const VX::UI::Style::VxIStyle& inner, MeasuredTextCount& count) : m_inner(inner), m_count(count) {}

        void setRunLevel(RunLevel) override {}
        void initialise() override {}
        void release() override {}
        const juce::Font& getFont(VX::UI::Style::VxFontId id) const override
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const auto key = static_cast<int>(id);
            auto found = m_fonts.find(key);
            if (found == m_fonts.end())
            {
                const auto& real = m_inner.getFont(id);
                found = m_fonts.emplace(key, juce::Font(m_count.counting(real.getTypefacePtr()))
                                                 .withHeight(real.getHeight())
                                                 .withHorizontalScale(real.getHorizontalScale())
                                                 .withExtraKerningFactor(real.getExtraKerningFactor()))
                            .first;
            }
            return found->second;
        }
        juce::Typeface::Ptr getDefaultTypeface() const override
        {
            return m_count.counting(m_inner.getDefaultTypeface());
        }
        const juce::Colour& getColour(VX::UI::Style::VxColourId id) const override { return m_inner.getColour(id); }
        const juce::ColourGradient& getColourGradient(VX::UI::Style::VxColourId id) const override
        {
            return m_inner.getColourGradient(id);
        }
        const std::unique_ptr<juce::Drawable>& getDrawable(VX::UI::Style::VxDrawableId id) const override
        {
            return m_inner.getDrawable(id);
        }
        float getDimension(VX::UI::Style::VxDimensionId id) const override { return m_inner.getDimension(id); }
        void drawRaisedFrame(juce::Graphics& g, const juce::Rectangle<float>& area) const override
        {
            m_inner.drawRaisedFrame(g, area);
        }
        void drawSunkenFrame(juce::Graphics& g, const juce::Rectangle<float>& area) const override
        {
            m_inner.drawSunkenFrame(g, area);
        }
        void drawHighlightFrame(juce::Graphics& g, const juce::Rectangle<float>& area, juce::uint8 outline,
                                juce::uint8 fill) const override
        {
            m_inner.drawHighlightFrame(g, area, outline, fill);
        }
        void drawSeparator(juce::Graphics& g, const juce::Rectangle<float>& area) const override
        {
            m_inner.drawSeparator(g, area);
        }

    private:
        const VX::UI::Style::VxIStyle& m_inner;
        MeasuredTextCount& m_count;
        mutable std::mutex m_mutex;
        mutable std::map<int, juce::Font> m_fonts;
    };

    static MeasuredTextCount*& activeCount()
    {
        static MeasuredTextCount* active = nullptr;
        return active;
    }

    static juce::Typeface::Ptr countedLookup(const juce::Font& font)
    {
        auto* count = activeCount();
        const auto previous = count != nullptr ? count->m_previous_lookup : nullptr;
        auto found = previous != nullptr ? previous(font) : juce::Font::getDefaultTypefaceForFont(font);
        return count != nullptr ? count->counting(found) : found;
    }

    // One wrapper per typeface, so that fonts of one typeface stay alike.
    juce::Typeface::Ptr counting(const juce::Typeface::Ptr& inner)
    {
        if (inner == nullptr || dynamic_cast<CountingTypeface*>(inner.get()) != nullptr)
            return inner;
        const std::lock_guard<std::mutex> lock(m_wrappers_mutex);
        auto& wrapper = m_wrappers[inner.get()];
        if (wrapper.first == nullptr)
            wrapper = {inner, new CountingTypeface(inner, m_characters, m_limit)};
        return wrapper.second;
    }

    std::shared_ptr<std::atomic<std::int64_t>> m_characters = std::make_shared<std::atomic<std::int64_t>>(0);
    std::shared_ptr<std::atomic<std::int64_t>> m_limit = std::make_shared<std::atomic<std::int64_t>>(0);
    juce::GetTypefaceForFont m_previous_lookup = nullptr;
    VX::UI::Style::VxIStyle* m_style = nullptr;
    std::unique_ptr<CountingStyle> m_counting_style;
    std::mutex m_wrappers_mutex;
    std::map<const juce::Typeface*, std::pair<juce::Typeface::Ptr, juce::Typeface::Ptr>> m_wrappers;
};
} // namespace Quorvin::Test
