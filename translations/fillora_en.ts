<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ko">
<context>
    <name>fillora</name>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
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
        <source>주유량이 0입니다.</source>
        <translation>The fuel amount is 0.</translation>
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
        <source>이번 연비 %1 km/L이(가) 평균 %2 km/L의 3분의 1보다 낮습니다.</source>
        <translation>This fill-up's economy %1 km/L is below a third of the average %2 km/L.</translation>
    </message>
    <message>
        <source>이번 연비 %1 km/L이(가) 평균 %2 km/L의 3배보다 높습니다.</source>
        <translation>This fill-up's economy %1 km/L is above three times the average %2 km/L.</translation>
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
        <source>사용하고자 하는 자동차의 이름을 입력하세요</source>
        <translation>Enter the name of the vehicle</translation>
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
</context>
</TS>
