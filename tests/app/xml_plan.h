#pragma once
// A small XML diagram the import tests share: a library file beside it (libs/text.m2m, named
// with a Windows separator) and a predefined one, two elements, a connector with one point.
inline constexpr const char* kXmlPlan = R"(<?xml version="1.0"?>
<diagram>
  <meshgroupset>
    <mg file="libs\text.m2m" />
    <mg predef="3" />
  </meshgroupset>
  <elements>
    <e name="note"><position x="1.5" y="0" z="0" /></e>
    <e name="router"><meshdata mg="1" me="0" /><position x="-2" y="0" z="1" /></e>
  </elements>
  <connectors>
    <c><obj1 id="0" /><obj2 id="1" /><point x="0" y="1" z="0" /></c>
  </connectors>
</diagram>
)";
