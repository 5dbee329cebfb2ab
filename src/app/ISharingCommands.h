#pragma once

// Share codes: 0 first social network (photo post), 1 short-message network,
// 2 e-mail, 3 photo network login, 4 photo network publish, 5 second social
// network, 6 third social network.
class ISharingCommands {
public:
    static constexpr int kFacebook = 0;
    static constexpr int kTwitter = 1;
    static constexpr int kEmail = 2;
    static constexpr int kInstagramLogin = 3;
    static constexpr int kInstagramPublish = 4;
    static constexpr int kGooglePlus = 5;
    static constexpr int kVK = 6;

    virtual ~ISharingCommands() = default;
    virtual void share(int code) = 0;
};
