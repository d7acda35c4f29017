// What the life shop and the gold shop share: a board of packages, each with
// a buy button tagged with its package number (1 from the top); a buy button
// opens the confirmation, whose yes calls Purchase(package). Purchase makes
// the exchange through Purse (one store write, refused whole when the price
// is not there or the goods would pass Purse::kMaxCount), then counts the
// registered resource-bar labels from the old values to the new ones and
// bounces their icons, and reports "Shop" analytics. Buying leaves the shop
// open; cancel closes it.
//
// The two shops differ only by their Shop table: currencies, packages,
// pictures and layout.
#pragma once

#include <string>
#include <vector>

#include "PopupLayer.h"

class GameDataLocal;

class ShopScene : public PopupLayer {
public:
    struct Package {
        int price;
        int amount;
    };
    using Handle = engine::Node* (GameDataLocal::*)();
    struct Shop {
        const char* name;  // for log lines
        const char* boughtEvent;  // analytics label of a purchase, "%d" the package
        int confirmKind;
        const char* payKey;
        const char* getKey;
        std::vector<Package> packages;
        Handle payLabel, payIcon, getLabel, getIcon;
        const char* titleFrame;
        const char* tableFrame;
        float titleB, tableB, pictureScaleX, pictureScaleY;
        float cancelScaleX, cancelScaleY;
        float cornerTop, cornerBottom;
        float buyA, buyTopB, buyStep, buyScaleX, buyScaleY;  // buyA: a fraction of the board's width
        float boardScaleX, boardScaleY;
    };

    static constexpr int kZBoardInShop = 10;
    static constexpr int kZConfirm = 100;

    bool init() override;

    void CancelCallBack(engine::Ref* sender);
    int getPrice() const { return m_price; }
    int getAmount() const { return m_amount; }
    const Shop& getShop() const { return m_shop; }
    // The buy button of a package (1-based), or null.
    engine::MenuItemSprite* GetBuyButton(int package) const;

protected:
    explicit ShopScene(Shop shop) : m_shop(std::move(shop)) {}
    void BuyCallBack(engine::Ref* sender);
    // True when the exchange was made.
    bool Purchase(int package);
    virtual void NotEnough() {}
    virtual void Bought() {}

private:
    void CreateCorners();

    Shop m_shop;
    int m_price = 0;
    int m_amount = 0;
    engine::Menu* m_cancelMenu = nullptr;
    engine::Menu* m_buyMenu = nullptr;
};
