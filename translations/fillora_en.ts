<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ko">
<context>
    <name>Chooser</name>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>경로가 너무 깁니다:
%1</source>
        <translation>The path is too long:
%1</translation>
    </message>
</context>
<context>
    <name>DeleteDialog</name>
    <message>
        <source>날짜 :</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>총 주행거리 :</source>
        <translation>Odometer:</translation>
    </message>
    <message>
        <source>주유량 :</source>
        <translation>Fuel:</translation>
    </message>
</context>
<context>
    <name>FillUpDialog</name>
    <message>
        <source>날짜 :</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>총 주행거리 :</source>
        <translation>Odometer:</translation>
    </message>
    <message>
        <source>주유량 :</source>
        <translation>Fuel:</translation>
    </message>
    <message>
        <source>결제 금액 :</source>
        <translation>Total paid:</translation>
    </message>
    <message>
        <source>단가(리터당 %1 %2)가 이 기록의 보통 단가(리터당 %3 %2)와 3배 넘게 차이 납니다.</source>
        <translation>The unit price (%1 %2 per litre) is more than three times off the log's usual price (%3 %2 per litre).</translation>
    </message>
    <message>
        <source>단가 :</source>
        <translation>Unit price:</translation>
    </message>
    <message>
        <source>통화 :</source>
        <translation>Currency:</translation>
    </message>
    <message>
        <source>연료 :</source>
        <translation>Fuel type:</translation>
    </message>
    <message>
        <source>주유소 :</source>
        <translation>Station:</translation>
    </message>
    <message>
        <source>메모 :</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>(없음)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>결제 금액 %1</source>
        <translation>Total %1</translation>
    </message>
    <message>
        <source>결제 금액 %1은(는) %2의 소수 자릿수(%3)보다 깁니다.</source>
        <translation>The total %1 has more decimals than %2 has (%3).</translation>
    </message>
    <message>
        <source>%1 %2은(는) 금액으로 읽을 수 없습니다.</source>
        <translation>%1 %2 cannot be read as an amount.</translation>
    </message>
    <message>
        <source>주유량이 0입니다.</source>
        <translation>The fuel amount is 0.</translation>
    </message>
    <message>
        <source>%1 %2은(는) %3 또는 %4(으)로 읽힐 수 있습니다. 뜻하는 값을 %3 또는 %4처럼 입력하세요.</source>
        <translation>%1 “%2” can be read as %3 or as %4. Type the value you mean as %3 or %4.</translation>
    </message>
    <message>
        <source>%1 %2은(는) 숫자로 읽을 수 없습니다. 소수점은 한 번만, 자릿수 구분 기호는 세 자리마다 쓸 수 있습니다.</source>
        <translation>%1 “%2” is not a number: the decimal mark may come once, and grouping marks only between groups of three digits.</translation>
    </message>
    <message>
        <source>총 주행거리 %1이(가) 더 이른 날짜(%2)의 기록 %3보다 작습니다.</source>
        <translation>Odometer %1 is below %3 of the fill-up of %2, an earlier date.</translation>
    </message>
    <message>
        <source>총 주행거리 %1이(가) 더 늦은 날짜(%2)의 기록 %3보다 큽니다.</source>
        <translation>Odometer %1 is above %3 of the fill-up of %2, a later date.</translation>
    </message>
    <message>
        <source>총 주행거리 %1이(가) 바로 앞 기록(%2)의 %3보다 작아 구간 거리가 음수가 됩니다.</source>
        <translation>Odometer %1 is below %3 of the fill-up before it (%2): its trip would be negative.</translation>
    </message>
    <message>
        <source>총 주행거리 %1이(가) 바로 뒤 기록(%2)의 %3보다 커서 그 기록의 구간 거리가 음수가 됩니다.</source>
        <translation>Odometer %1 is above %3 of the fill-up after it (%2): that fill-up&apos;s trip would be negative.</translation>
    </message>
    <message>
        <source>입력한 값: 총 주행거리 %1, 주유량 %2, 날짜 %3</source>
        <translation>As entered: odometer %1, fuel %2, date %3</translation>
    </message>
    <message>
        <source>이번 연비 %1 km/L이(가) 평균 %2 km/L의 3분의 1보다 낮습니다.</source>
        <translation>This fill-up&apos;s economy %1 km/L is below a third of the average %2 km/L.</translation>
    </message>
    <message>
        <source>이번 연비 %1 km/L이(가) 평균 %2 km/L의 3배보다 높습니다.</source>
        <translation>This fill-up&apos;s economy %1 km/L is above three times the average %2 km/L.</translation>
    </message>
    <message>
        <source>잘못 입력된 값일 수 있습니다. 그래도 저장할까요?</source>
        <translation>A value may be mistyped. Save it anyway?</translation>
    </message>
    <message>
        <source>만탱크주유</source>
        <translation>Full tank</translation>
    </message>
    <message>
        <source>이전 주유 기록 누락</source>
        <translation>Missed fill-ups</translation>
    </message>
    <message>
        <source>이 주유 전에 기록하지 않은 주유가 있었습니다. 이 구간의 연비는 계산하지 않습니다.</source>
        <translation>Fill-ups before this one were not logged. No economy is computed for this interval.</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>Backspace</translation>
    </message>
    <message>
        <source>소수점</source>
        <translation>Decimal point</translation>
    </message>
</context>
<context>
    <name>ImportDialog</name>
    <message>
        <source>가져오기</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>날짜</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>주유량</source>
        <translation>Fuel</translation>
    </message>
    <message>
        <source>마일</source>
        <translation>miles</translation>
    </message>
    <message>
        <source>리터</source>
        <translation>litres</translation>
    </message>
    <message>
        <source>갤론 (USA)</source>
        <translation>gal (US)</translation>
    </message>
    <message>
        <source>갤론 (UK)</source>
        <translation>gal (UK)</translation>
    </message>
    <message>
        <source>주유 기록</source>
        <translation>Fill-ups</translation>
    </message>
    <message>
        <source>가격</source>
        <translation>prices</translation>
    </message>
    <message>
        <source>메모</source>
        <translation>notes</translation>
    </message>
    <message>
        <source>태그</source>
        <translation>tags</translation>
    </message>
    <message>
        <source>주유소</source>
        <translation>stations</translation>
    </message>
    <message>
        <source>위치</source>
        <translation>locations</translation>
    </message>
    <message>
        <source>결제 수단</source>
        <translation>payments</translation>
    </message>
    <message>
        <source>정비 기록</source>
        <translation>services</translation>
    </message>
    <message>
        <source>기타 비용</source>
        <translation>other costs</translation>
    </message>
    <message>
        <source>운행 기록</source>
        <translation>trips</translation>
    </message>
    <message>
        <source>탱크 1</source>
        <translation>Tank 1</translation>
    </message>
    <message>
        <source>탱크 2</source>
        <translation>Tank 2</translation>
    </message>
    <message>
        <source>선택하세요</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>형식</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>차량</source>
        <translation>Vehicle</translation>
    </message>
    <message>
        <source>탱크</source>
        <translation>Tank</translation>
    </message>
    <message>
        <source>거리 단위</source>
        <translation>Distance unit</translation>
    </message>
    <message>
        <source>연료 단위</source>
        <translation>Fuel unit</translation>
    </message>
    <message>
        <source>날짜 형식</source>
        <translation>Date format</translation>
    </message>
    <message>
        <source>읽을 수 없는 행</source>
        <translation>Unreadable rows</translation>
    </message>
    <message>
        <source>이미 있는 기록</source>
        <translation>Already in the log</translation>
    </message>
    <message>
        <source>가져오지 않는 정보</source>
        <translation>Not imported</translation>
    </message>
    <message>
        <source>저장할 곳</source>
        <translation>Saved to</translation>
    </message>
    <message>
        <source>알 수 없음</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>%1건 (%2 ~ %3)</source>
        <translation>%1 fill-ups (%2 to %3)</translation>
    </message>
    <message>
        <source>0건</source>
        <translation>No fill-ups</translation>
    </message>
    <message>
        <source>%1행: %2</source>
        <translation>Row %1: %2</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
    <message numerus="yes">
        <source>%n행은 가져오지 않습니다.
</source>
        <translation>
            <numerusform>%n row is not imported.
</numerusform>
            <numerusform>%n rows are not imported.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n건 모두 이미 기록 파일에 있습니다. 추가할 주유 기록이 없습니다.</source>
        <translation>
            <numerusform>The %n fill-up is already in the log: there is nothing to add.</numerusform>
            <numerusform>All %n fill-ups are already in the log: there is nothing to add.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1건</source>
        <translation>%1 fill-ups</translation>
    </message>
    <message>
        <source>현재 기록 파일에 추가: </source>
        <translation>Added to the current log: </translation>
    </message>
    <message>
        <source>새 기록 파일: </source>
        <translation>New log: </translation>
    </message>
    <message>
        <source>가져올 탱크를 선택하세요.</source>
        <translation>Choose the tank to import.</translation>
    </message>
    <message>
        <source>파일에 단위가 없습니다. 거리와 연료의 단위를 선택하세요.</source>
        <translation>The file names no units. Choose the distance and fuel units.</translation>
    </message>
    <message>
        <source>주행 거리</source>
        <translation>trip distance</translation>
    </message>
    <message>
        <source>주유 종류</source>
        <translation>fill-up type</translation>
    </message>
    <message>
        <source>거리가 엔진 가동 시간으로 기록되어 있어 기록 파일에 저장할 수 없습니다</source>
        <translation>The distance is in engine hours, which a log cannot store</translation>
    </message>
    <message>
        <source>&apos;%1&apos;은(는) 가득 주유(%2)도 부분 주유(%3)도 아닙니다</source>
        <translation>&apos;%1&apos; is neither full (%2) nor partial (%3)</translation>
    </message>
    <message>
        <source>XML 파일의 %1행을 읽을 수 없습니다.</source>
        <translation>Cannot read line %1 of the XML file.</translation>
    </message>
    <message>
        <source>XML 파일이 엔터티를 선언하고 있어 읽지 않습니다. 백업 파일에는 엔터티가 없습니다.</source>
        <translation>The XML file declares entities, which a backup never does: it is not read.</translation>
    </message>
    <message>
        <source>킬로미터</source>
        <translation>kilometres</translation>
    </message>
    <message>
        <source>미국 갤런</source>
        <translation>US gallons</translation>
    </message>
    <message>
        <source>영국 갤런</source>
        <translation>UK gallons</translation>
    </message>
    <message>
        <source>%1 형식의 규칙: %2</source>
        <translation>%1 means %2</translation>
    </message>
    <message>
        <source>파일: %1</source>
        <translation>the file says %1</translation>
    </message>
    <message>
        <source>행마다 다름</source>
        <translation>differs by row</translation>
    </message>
    <message>
        <source>행마다 파일대로</source>
        <translation>each row as the file says</translation>
    </message>
    <message>
        <source>파일에 적힌 단위</source>
        <translation>from the file</translation>
    </message>
    <message>
        <source>행마다 파일에 적힌 단위</source>
        <translation>from the file, row by row</translation>
    </message>
    <message>
        <source>직접 선택</source>
        <translation>you chose</translation>
    </message>
    <message>
        <source>직접 선택 (%1)</source>
        <translation>you chose (%1)</translation>
    </message>
    <message>
        <source>파일에 없음</source>
        <translation>not in the file</translation>
    </message>
    <message>
        <source>파일에는 갤런이라고만 적혀 있음</source>
        <translation>the file only says gallons</translation>
    </message>
    <message>
        <source>My Cars 백업 파일이 아닙니다.</source>
        <translation>Not a My Cars backup.</translation>
    </message>
    <message>
        <source>UTF-16 파일이 글자 중간에서 끝납니다. 파일이 잘렸을 수 있으니 다시 내보내세요.</source>
        <translation>The UTF-16 file ends in the middle of a character: it may be cut short. Export it again.</translation>
    </message>
    <message>
        <source>UTF-16 파일의 %1행에 깨진 글자가 있습니다. 다시 내보내세요.</source>
        <translation>Line %1 of the UTF-16 file holds a broken character. Export it again.</translation>
    </message>
    <message>
        <source>첫 주유 때 주행거리계</source>
        <translation>Odometer at the first fill-up</translation>
    </message>
    <message>
        <source>이 파일에는 주행거리계 값 없이 주행 거리만 있습니다. 첫 주유(%1) 때의 주행거리계 값을 입력하세요.</source>
        <translation>The file gives the distance of each trip, not the odometer. Enter the odometer reading at the first fill-up (%1).</translation>
    </message>
    <message>
        <source>요소수 (AdBlue)</source>
        <translation>AdBlue</translation>
    </message>
    <message>
        <source>날짜를 두 가지로 읽을 수 있습니다. 날짜 형식을 선택하세요.</source>
        <translation>The dates can be read two ways. Choose the date format.</translation>
    </message>
    <message>
        <source>가져올 수 없습니다.
</source>
        <translation>Cannot import.
</translation>
    </message>
    <message>
        <source>&apos;%1&apos;의 주유 기록을 현재 기록 파일에 추가할까요?</source>
        <translation>Add the fill-ups of '%1' to the current log?</translation>
    </message>
    <message>
        <source>가져오지 못했습니다.
</source>
        <translation>The import failed.
</translation>
    </message>
    <message>
        <source>파일을 읽을 수 없습니다.
</source>
        <translation>The file cannot be read.
</translation>
    </message>
    <message>
        <source>가득 주유 표시</source>
        <translation>full-tank mark</translation>
    </message>
    <message>
        <source>부분 주유 표시</source>
        <translation>partial-fill mark</translation>
    </message>
    <message>
        <source>누락 표시</source>
        <translation>missed mark</translation>
    </message>
    <message>
        <source>단위</source>
        <translation>unit</translation>
    </message>
    <message>
        <source>가득 주유와 누락 표시</source>
        <translation>full-tank and missed marks</translation>
    </message>
    <message>
        <source>%1 없음</source>
        <translation>no %1</translation>
    </message>
    <message>
        <source>%1 '%2'을(를) 읽을 수 없습니다</source>
        <translation>cannot read the %1 '%2'</translation>
    </message>
    <message>
        <source>%1 '%2'을(를) 읽을 수 없습니다 (소수점이 쉼표입니까?)</source>
        <translation>cannot read the %1 '%2' (is the decimal separator a comma?)</translation>
    </message>
    <message>
        <source>%1 '%2'이(가) 너무 큽니다</source>
        <translation>the %1 '%2' is too large</translation>
    </message>
    <message>
        <source>%1 '%2'이(가) 음수입니다</source>
        <translation>the %1 '%2' is negative</translation>
    </message>
    <message>
        <source>%1년은 기록할 수 없는 해입니다</source>
        <translation>the year %1 cannot be kept in a log</translation>
    </message>
    <message>
        <source>연료 단위 '%1'은(는) 기록 파일에 저장할 수 없습니다</source>
        <translation>the fuel unit '%1' cannot be kept in a log</translation>
    </message>
    <message>
        <source>어느 앱이 만든 파일인지 알 수 없습니다.</source>
        <translation>It cannot be told which app wrote this file.</translation>
    </message>
    <message>
        <source>파일의 머리글에 '%1' 열이 없습니다.</source>
        <translation>The file's header has no column '%1'.</translation>
    </message>
    <message>
        <source>파일에 '%1' 구역이 없습니다.</source>
        <translation>The file has no '%1' section.</translation>
    </message>
    <message>
        <source>Fillora CSV의 머리글이 아닙니다.</source>
        <translation>The header is not that of a Fillora CSV.</translation>
    </message>
    <message>
        <source>열 지정을 읽을 수 없습니다.</source>
        <translation>The column mapping cannot be read.</translation>
    </message>
    <message>
        <source>파일의 날짜를 읽을 수 없습니다.</source>
        <translation>The file's dates cannot be read.</translation>
    </message>
    <message>
        <source>파일에 차량 '%1'이(가) 없습니다.</source>
        <translation>The file holds no vehicle '%1'.</translation>
    </message>
    <message>
        <source>차량을 선택하세요.</source>
        <translation>Choose a vehicle.</translation>
    </message>
    <message>
        <source>이 탱크의 연료 단위는 기록 파일에 저장할 수 없습니다.</source>
        <translation>This tank's fuel unit cannot be kept in a log.</translation>
    </message>
    <message>
        <source>이 탱크의 주유 기록이 없습니다.</source>
        <translation>This tank has no fill-ups.</translation>
    </message>
    <message>
        <source>기록 파일 '%1'을(를) 읽을 수 없습니다.</source>
        <translation>The log '%1' cannot be read.</translation>
    </message>
    <message>
        <source>차량 이름 '%1'(으)로 기록 파일을 만들 수 없습니다.</source>
        <translation>No log can be named after the vehicle '%1'.</translation>
    </message>
    <message>
        <source>같은 이름의 기록 파일이 이미 있습니다.</source>
        <translation>A log of that name exists already.</translation>
    </message>
    <message>
        <source>읽을 수 없는 행이 있습니다.</source>
        <translation>Some rows cannot be read.</translation>
    </message>
    <message>
        <source>파일에 주유 기록이 없습니다.</source>
        <translation>The file holds no fill-ups.</translation>
    </message>
    <message>
        <source>파일이 없습니다.</source>
        <translation>There is no such file.</translation>
    </message>
    <message>
        <source>폴더는 가져올 수 없습니다.</source>
        <translation>A folder cannot be imported.</translation>
    </message>
    <message>
        <source>일반 파일이 아닙니다 (파이프나 장치는 가져올 수 없습니다).</source>
        <translation>Not a regular file (a pipe or device cannot be imported).</translation>
    </message>
    <message numerus="yes">
        <source>… 그 밖에 %n행</source>
        <translation>
            <numerusform>… and %n more row</numerusform>
            <numerusform>… and %n more rows</numerusform>
        </translation>
    </message>
    <message>
        <source>파일을 읽는 중…</source>
        <translation>Reading the file…</translation>
    </message>
    <message>
        <source>가져올 내용을 확인하는 중…</source>
        <translation>Checking what to import…</translation>
    </message>
    <message>
        <source>기록 파일에 쓰는 중… 쓰기를 시작한 뒤에는 취소할 수 없습니다.</source>
        <translation>Writing the log… Once begun, the write cannot be cancelled.</translation>
    </message>
    <message>
        <source>이 파일을 읽기에는 메모리가 부족합니다.</source>
        <translation>There is not enough memory to read this file.</translation>
    </message>
    <message>
        <source>주유 기록의 내보내기 파일로는 너무 큽니다.</source>
        <translation>Too large for an export of fill-ups.</translation>
    </message>
    <message>
        <source>같은 이름의 기록 파일에 추가: </source>
        <translation>Add to the log of the same name: </translation>
    </message>
    <message>
        <source>'%1'의 주유 기록을 같은 이름의 기록 파일에 추가할까요?</source>
        <translation>Add the fill-ups of '%1' to the log of the same name?</translation>
    </message>
    <message>
        <source>탱크 %1 (%2, %3건)</source>
        <translation>Tank %1 (%2, %3 fill-ups)</translation>
    </message>
    <message>
        <source>확인할 행</source>
        <translation>Rows to check</translation>
    </message>
    <message>
        <source>파일에 두 번 있는 %1행은 한 번만 가져옵니다 (%2행)</source>
        <translation>%1 rows the file holds twice are imported once (lines %2)</translation>
    </message>
    <message>
        <source>주행거리가 줄어드는 %1행 (%2행)</source>
        <translation>%1 rows where the odometer goes down (lines %2)</translation>
    </message>
    <message>
        <source>같은 이름의 예전 기록 파일이 남긴 가격, 연료, 주유소, 메모는 새 기록 파일에 쓰지 않고 다음 파일로 옮겨 두었습니다:
%1</source>
        <translation>The prices, fuel, stations and notes an earlier log of this name left behind are not part of the new log: they were moved to
%1</translation>
    </message>
    <message>
        <source>기록 파일에 이미 있는 주유 %1건은 파일과 다른 가격, 연료, 주유소, 메모를 그대로 둡니다 (%2행)</source>
        <translation>%1 fill-ups already in the log keep their own price, fuel, station or note where the file says otherwise (lines %2)</translation>
    </message>
</context>
<context>
    <name>MainScreen</name>
    <message numerus="yes">
        <source>%1 기록 파일은 온전한 주유 기록이 아닌 %n바이트로 끝납니다. 끊긴 복사나 쓰기가 남긴 것일 수 있습니다.

고칠까요? 그 바이트는 옆의 %2 파일에 보관하고, 기록 파일은 온전한 주유 기록까지로 줄입니다. 고치지 않으면 기록 파일을 읽기 전용으로 엽니다.</source>
        <translation>
            <numerusform>The log %1 ends in %n byte that is not a whole fill-up, perhaps left by a copy or a write that broke off.

Repair it? That byte is kept in the file %2 beside it, and the log is cut to its whole fill-ups. Not repaired, the log opens read-only.</numerusform>
            <numerusform>The log %1 ends in %n bytes that are not a whole fill-up, perhaps left by a copy or a write that broke off.

Repair it? Those bytes are kept in the file %2 beside it, and the log is cut to its whole fill-ups. Not repaired, the log opens read-only.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>이 기록 파일은 끝에 온전한 주유 기록이 아닌 %n바이트가 있어 읽기 전용으로 열려 있습니다. 입력, 편집, 삭제를 하려면 기록 파일을 다시 열어 고치십시오(fillora-cli repair로도 고칠 수 있습니다).</source>
        <translation>
            <numerusform>This log is open read-only: it ends in %n byte that is not a whole fill-up. To enter, edit or delete, open the log again and repair it (fillora-cli repair does the same).</numerusform>
            <numerusform>This log is open read-only: it ends in %n bytes that are not a whole fill-up. To enter, edit or delete, open the log again and repair it (fillora-cli repair does the same).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>주유 기록 %n개의 가격이 더 이상 어떤 주유 기록과도 맞지 않습니다: 다른 프로그램이 그 주유 기록을 바꾸었습니다.

그 가격은 기록 파일 옆의 가격 파일에 남아 있으며 fillora-cli extras --orphans로 볼 수 있습니다.</source>
        <translation>
            <numerusform>The price of %n fill-up no longer matches a fill-up: it was changed by another program.

The price is kept in the prices file beside the log; fillora-cli extras --orphans lists it.</numerusform>
            <numerusform>The prices of %n fill-ups no longer match a fill-up: they were changed by another program.

The prices are kept in the prices file beside the log; fillora-cli extras --orphans lists them.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 기록 파일 옆의 %2은(는) 이 사용자의 삭제 사본이 아니어서 건드리지 않았습니다. 변경은 삭제 사본 없이 이루어졌습니다.</source>
        <translation>%2 beside the log %1 is not a deletion copy of yours, so it was left alone. The change was made without a deletion copy.</translation>
    </message>
    <message>
        <source>이 주유 전에 기록하지 않은 주유가 있었습니다. 이 구간의 연비는 계산하지 않습니다.</source>
        <translation>Fill-ups before this one were not logged. No economy is computed for this interval.</translation>
    </message>
    <message>
        <source>새 항목</source>
        <translation>New log</translation>
    </message>
    <message>
        <source>파일 열기</source>
        <translation>Open log</translation>
    </message>
    <message>
        <source>CSV 내보내기</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>가져오기</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>설정</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>제품정보</source>
        <translation>About</translation>
    </message>
    <message>
        <source>종료</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>입력</source>
        <translation>New</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>읽는 중입니다....</source>
        <translation>Reading....</translation>
    </message>
    <message>
        <source>평균 :</source>
        <translation>Avg:</translation>
    </message>
    <message>
        <source>최고 :</source>
        <translation>Best:</translation>
    </message>
    <message>
        <source>경과 :</source>
        <translation>Every:</translation>
    </message>
    <message>
        <source>일</source>
        <translation>days</translation>
    </message>
    <message>
        <source>평균</source>
        <translation>Avg</translation>
    </message>
    <message>
        <source>최고</source>
        <translation>Best</translation>
    </message>
    <message>
        <source>그래프</source>
        <translation>Graph</translation>
    </message>
    <message>
        <source>완료</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>내보내기</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>금액</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>주유 기록</source>
        <translation>Fill-ups</translation>
    </message>
    <message>
        <source>날짜, 총주행, 주행, 주유량, 연비. Enter로 편집, Delete로 삭제</source>
        <translation>Date, odometer, trip, fuel, economy. Enter edits, Delete removes</translation>
    </message>
    <message>
        <source>연비 그래프</source>
        <translation>Economy graph</translation>
    </message>
    <message>
        <source>최근 주유의 연비와 평균, 최고 연비 선</source>
        <translation>Economy of the recent fill-ups, with the average and best lines</translation>
    </message>
    <message>
        <source>평균 연비</source>
        <translation>Average economy</translation>
    </message>
    <message>
        <source>최고 연비</source>
        <translation>Best economy</translation>
    </message>
    <message>
        <source>평균 소비</source>
        <translation>Average consumption</translation>
    </message>
    <message>
        <source>최고 소비</source>
        <translation>Best consumption</translation>
    </message>
    <message>
        <source>평균 주유 간격</source>
        <translation>Average days between fill-ups</translation>
    </message>
    <message>
        <source>다음 주유 예정</source>
        <translation>Next fill-up expected</translation>
    </message>
    <message>
        <source>리포트</source>
        <translation>Report</translation>
    </message>
</context>
<context>
    <name>NewLogDialog</name>
    <message>
        <source>사용하고자 하는 자동차의 이름을 입력하세요</source>
        <translation>Enter the name of the vehicle</translation>
    </message>
    <message>
        <source>같은 이름의 예전 기록 파일이 남긴 가격, 연료, 주유소, 메모는 새 기록 파일에 쓰지 않고 다음 파일로 옮겨 두었습니다:
%1</source>
        <translation>The prices, fuel, stations and notes an earlier log of this name left behind are not part of the new log: they were moved to
%1</translation>
    </message>
</context>
<context>
    <name>ReportView</name>
    <message>
        <source>디스크 공간이 부족합니다.</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>리포트</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>전체</source>
        <translation>Whole log</translation>
    </message>
    <message>
        <source>기간</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>주유 횟수</source>
        <translation>Fill-ups</translation>
    </message>
    <message>
        <source>주행 (%1)</source>
        <translation>Distance (%1)</translation>
    </message>
    <message>
        <source>주유량 (%1)</source>
        <translation>Fuel (%1)</translation>
    </message>
    <message>
        <source>연비 (%1)</source>
        <translation>Economy (%1)</translation>
    </message>
    <message>
        <source>소비 (%1)</source>
        <translation>Consumption (%1)</translation>
    </message>
    <message>
        <source>지출</source>
        <translation>Spent</translation>
    </message>
    <message>
        <source>단가</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>%1당 비용</source>
        <translation>Cost per %1</translation>
    </message>
    <message>
        <source>주행 거리 (%1)</source>
        <translation>Distance (%1)</translation>
    </message>
    <message>
        <source>지출 (%1)</source>
        <translation>Spent (%1)</translation>
    </message>
    <message>
        <source>월별</source>
        <translation>By month</translation>
    </message>
    <message>
        <source>연도별</source>
        <translation>By year</translation>
    </message>
    <message>
        <source>PDF로 저장…</source>
        <translation>Save as PDF…</translation>
    </message>
    <message>
        <source>인쇄…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>리포트 차트</source>
        <translation>Report charts</translation>
    </message>
    <message>
        <source>기간별 주행 거리, 연비와 전체 평균, 지출. 표에 같은 값이 있습니다</source>
        <translation>Distance, economy with the log's average, and money spent per period. The table holds the same values</translation>
    </message>
    <message>
        <source>기간별 리포트</source>
        <translation>Report by period</translation>
    </message>
    <message>
        <source>표 모서리</source>
        <translation>Table corner</translation>
    </message>
    <message>
        <source>PDF로 저장</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <source>PDF 문서 (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message>
        <source>이 위치에 저장할 권한이 없습니다.</source>
        <translation>You may not save files in this place.</translation>
    </message>
    <message>
        <source>폴더가 없습니다.</source>
        <translation>The folder does not exist.</translation>
    </message>
    <message>
        <source>그 이름은 파일이 아닙니다.</source>
        <translation>That name is not a file.</translation>
    </message>
    <message>
        <source>파일을 쓸 수 없습니다.</source>
        <translation>The file cannot be written.</translation>
    </message>
    <message>
        <source>PDF를 저장하지 못했습니다.</source>
        <translation>The PDF was not saved.</translation>
        <source>주행거리계</source>
        <translation>odometer</translation>
    </message>
</context>
<context>
    <name>SettingsSheet</name>
    <message>
        <source>설정</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>주유량</source>
        <translation>Fuel</translation>
    </message>
    <message>
        <source>주유 단위</source>
        <translation>Fuel units</translation>
    </message>
    <message>
        <source>보기옵션</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>날자</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>주류량</source>
        <translation>Odometer</translation>
    </message>
    <message>
        <source>주행거리</source>
        <translation>Trip</translation>
    </message>
    <message>
        <source>칼럼 조정</source>
        <translation>Column widths</translation>
    </message>
    <message>
        <source>수동</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>자동</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>금액 열 표시</source>
        <translation>Show what each fill-up cost</translation>
    </message>
    <message>
        <source>진행표시막대 보기</source>
        <translation>Show a progress bar</translation>
    </message>
    <message>
        <source>*.flra (data) 파일 연결</source>
        <translation>Open *.flra (data) files with Fillora</translation>
    </message>
    <message>
        <source>그래프 눈금 설정</source>
        <translation>Graph scale</translation>
    </message>
    <message>
        <source>최대:</source>
        <translation>Max:</translation>
    </message>
    <message>
        <source>최소:</source>
        <translation>Min:</translation>
    </message>
    <message>
        <source>포인트 설정:</source>
        <translation>Points:</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>날짜</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>총주행</source>
        <translation>Odometer</translation>
    </message>
    <message>
        <source>주행</source>
        <translation>Trip</translation>
    </message>
    <message>
        <source>주유량</source>
        <translation>Fuel</translation>
    </message>
    <message>
        <source>미터</source>
        <translation>km</translation>
    </message>
    <message>
        <source>마일</source>
        <translation>miles</translation>
    </message>
    <message>
        <source>리터</source>
        <translation>litres</translation>
    </message>
    <message>
        <source>갤론 (USA)</source>
        <translation>gal (US)</translation>
    </message>
    <message>
        <source>갤론 (UK)</source>
        <translation>gal (UK)</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>이 항목을 고치지 않았습니다.</source>
        <translation>This fill-up was not changed.</translation>
    </message>
    <message>
        <source>이 항목을 지우지 않았습니다.</source>
        <translation>This fill-up was not deleted.</translation>
    </message>
    <message>
        <source>기록 파일이 다른 곳에서 바뀌어 %1
목록을 다시 읽습니다.</source>
        <translation>The log was changed elsewhere. %1
The list is read again.</translation>
    </message>
    <message>
        <source>기록 파일을 읽지 못해 %1
%2</source>
        <translation>The log could not be read. %1
%2</translation>
    </message>
    <message>
        <source>저장하지 못했습니다.
%1</source>
        <translation>Not saved.
%1</translation>
    </message>
    <message>
        <source>항목을 선택하세요.</source>
        <translation>Select a fill-up.</translation>
    </message>
    <message>
        <source>메뉴</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>오류가 없습니다.</source>
        <translation>No error.</translation>
    </message>
    <message>
        <source>기록 파일이 정해져 있지 않습니다.</source>
        <translation>No log is chosen.</translation>
    </message>
    <message>
        <source>기록 파일의 경로가 너무 깁니다(259자까지).</source>
        <translation>The log&apos;s path is too long (259 characters at most).</translation>
    </message>
    <message>
        <source>기록 파일(.flra)이 아닙니다.</source>
        <translation>This is not a log file (.flra).</translation>
    </message>
    <message>
        <source>기록 파일이나 그 폴더가 없습니다.</source>
        <translation>The log or its folder does not exist.</translation>
    </message>
    <message>
        <source>기록 파일 자리에 폴더나 장치가 있습니다.</source>
        <translation>A folder or a device stands where the log should be.</translation>
    </message>
    <message>
        <source>기록 파일에 접근할 권한이 없습니다.</source>
        <translation>No permission to access the log.</translation>
    </message>
    <message>
        <source>기록 파일의 폴더에 새 파일을 만들 수 없습니다.</source>
        <translation>No new file can be made in the log&apos;s folder.</translation>
    </message>
    <message>
        <source>다른 프로그램이 기록 파일을 쓰고 있습니다.</source>
        <translation>Another program is writing the log.</translation>
    </message>
    <message>
        <source>기록 파일의 폴더에 끝나지 않은 삭제가 남긴 %1 파일이 있습니다.
그 파일을 확인하고 지운 뒤 다시 하십시오.</source>
        <translation>A deletion that did not finish left the file %1 in the log&apos;s folder.
Check that file, remove it, then try again.</translation>
    </message>
    <message>
        <source>기록 파일 끝에 불완전한 기록이 있어 새 항목을 넣을 수 없습니다.</source>
        <translation>The log ends in an incomplete record, so no fill-up can be added.</translation>
    </message>
    <message>
        <source>그 항목이 기록 파일에 없습니다.</source>
        <translation>That fill-up is not in the log.</translation>
    </message>
    <message>
        <source>항목 번호가 잘못되었습니다.</source>
        <translation>The fill-up&apos;s number is wrong.</translation>
    </message>
    <message>
        <source>디스크 공간이 부족합니다.</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>기록 파일을 읽지 못했습니다.</source>
        <translation>The log could not be read.</translation>
    </message>
    <message>
        <source>기록 파일에 쓰지 못했습니다.</source>
        <translation>The log could not be written.</translation>
    </message>
    <message>
        <source>새 내용을 디스크에 기록하지 못했습니다.</source>
        <translation>The new contents could not be written to the disk.</translation>
    </message>
    <message>
        <source>새 기록 파일을 제자리에 놓지 못했습니다.</source>
        <translation>The new log could not be put in place.</translation>
    </message>
    <message>
        <source>그 사이 다른 프로그램이 기록 파일을 지우거나 바꾸었습니다.</source>
        <translation>Meanwhile another program removed or replaced the log.</translation>
    </message>
    <message>
        <source>그 사이 기록 파일이 다른 곳에서 바뀌어 그 자리에 보던 항목이 없습니다.</source>
        <translation>Meanwhile the log was changed elsewhere; the fill-up shown is no longer there.</translation>
    </message>
    <message>
        <source>같은 이름의 파일이 이미 있습니다.</source>
        <translation>A file of that name already exists.</translation>
    </message>
    <message>
        <source>기록 파일이 읽기 전용이라 바꿀 수 없습니다.</source>
        <translation>The log is read-only and cannot be changed.</translation>
    </message>
    <message>
        <source>기록 파일이 내 .flra 기록 파일이 아닌 파일을 가리키는 링크라 바꾸지 않았습니다.</source>
        <translation>The log is a link to a file that is not a .flra log, so it was not changed.</translation>
    </message>
    <message>
        <source>메모리가 부족하여 기록 파일을 읽을 수 없습니다.</source>
        <translation>Not enough memory to read the log.</translation>
    </message>
    <message>
        <source>기록 파일의 폴더에 끝난 삭제가 남긴 %1 파일이 있습니다.
기록 파일에 이미 그 결과가 들어 있으므로 그 파일은 지워도 됩니다.</source>
        <translation>The log&apos;s folder holds a %1 left over from a finished deletion.
The log already holds its result, so that file may be removed.</translation>
    </message>
    <message>
        <source>그 파일을 지우고 계속하시겠습니까?</source>
        <translation>Remove that file and go on?</translation>
    </message>
    <message>
        <source>기록 파일의 폴더에 있는 %1 파일이 다른 사용자의 것이거나 일반 파일이 아니라서 기록 파일을 안전하게 쓸 수 없습니다.
그 파일을 확인하거나 기록 파일을 자신의 폴더로 옮기십시오.</source>
        <translation>The file %1 in the log&apos;s folder belongs to another user or is not a regular file, so the log cannot be used safely.
Check that file, or move the log to a folder of your own.</translation>
        <source>기록 파일의 .extras 파일이 손상되었거나 새 버전의 것이라 읽을 수 없어 그대로 두었습니다.</source>
        <translation>The log's .extras file is damaged or from a newer version, so it was left as it is.</translation>
    </message>
    <message>
        <source>기록 파일의 .extras 파일이 내가 쓸 수 있는 일반 파일이 아닙니다.</source>
        <translation>The log's .extras file is not a regular file you can write.</translation>
    </message>
    <message>
        <source>알 수 없는 오류가 생겼습니다.</source>
        <translation>An unknown error occurred.</translation>
    </message>
</context>
</TS>
