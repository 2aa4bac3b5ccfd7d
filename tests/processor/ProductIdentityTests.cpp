// The identity record every protocol and host reads: what hosts and users
// already know of the product must not drift.

#include "processor/ProductIdentity.h"

#include <gtest/gtest.h>

#include <string>

TEST (ProductIdentity, NamesVersionAndCodesAreThePublishedOnes)
{
    EXPECT_EQ (std::string (ProductIdentity::productName), "Quorlin 2");
    EXPECT_EQ (std::string (ProductIdentity::makerName), "Tarnwick");
    EXPECT_EQ (std::string (ProductIdentity::versionString), "2.0.0");
    EXPECT_EQ (std::string (ProductIdentity::defaultPresetName), "01 - Default");

    EXPECT_EQ (ProductIdentity::vst2Version, 200);
    EXPECT_EQ (ProductIdentity::vst2UniqueId, 0x51726C32);   // 'Qrl2'
    EXPECT_EQ (ProductIdentity::vst2VendorVersion, 0x20000);

    EXPECT_EQ (ProductIdentity::audioUnitType, 0x61756678);           // 'aufx'
    EXPECT_EQ (ProductIdentity::audioUnitSubtype, 0x51726C32);        // 'Qrl2'
    EXPECT_EQ (ProductIdentity::audioUnitManufacturer, 0x54774B78);   // 'TwKx'
    EXPECT_EQ (ProductIdentity::audioUnitVersion, 0x20000);

    EXPECT_EQ (ProductIdentity::aaxMakerCode, 0x54774B78);
    EXPECT_EQ (ProductIdentity::aaxProductCode, 0x51726C32);
    EXPECT_EQ (ProductIdentity::aaxPackageVersion, 0x20000);
}
